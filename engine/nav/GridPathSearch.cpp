#include "engine/nav/GridPathSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr float kDiagonal = 1.41421356f;

float Octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    return static_cast<float>(std::max(dx, dz) - std::min(dx, dz)) + kDiagonal * static_cast<float>(std::min(dx, dz));
}

// Lowest f first; among equals the one nearer the goal, which keeps the search on one front
// instead of widening over every tie.
bool Later(const auto& a, const auto& b) { return a.f > b.f || (a.f == b.f && a.h > b.h); }

}  // namespace

void GridPathSearch::Prepare(std::size_t count) {
    if (cost_.size() != count) {
        cost_.assign(count, 0.0f);
        parent_.assign(count, -1);
        mark_.assign(count, 0);
        search_ = 0;
    }
    // Two marks per search (seen, closed); start over before the counter wraps.
    if (search_ >= UINT32_MAX - 2) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        search_ = 0;
    }
    search_ += 2;
    open_.clear();
}

bool GridPathSearch::Search(int width, int depth, const std::vector<std::uint8_t>& open, int startX, int startZ,
                            int goalX, int goalZ, std::vector<int>& cells, int& expanded) {
    cells.clear();
    expanded = 0;
    if (width <= 0 || depth <= 0 || open.size() != static_cast<std::size_t>(width) * depth) return false;
    auto walkable = [&open, width](int x, int z) { return open[static_cast<std::size_t>(z) * width + x] != 0; };
    Prepare(static_cast<std::size_t>(width) * depth);
    const std::uint32_t seen = search_;
    const std::uint32_t closed = search_ + 1;
    const int start = startZ * width + startX;
    const int goal = goalZ * width + goalX;

    cost_[start] = 0;
    parent_[start] = -1;
    mark_[start] = seen;
    const float h0 = Octile(goalX - startX, goalZ - startZ);
    open_.push_back({h0, h0, start});

    static constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    bool found = false;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
        const Open top = open_.back();
        open_.pop_back();
        // A cell pushed again with a lower cost leaves its older entries behind in the heap.
        if (mark_[top.cell] == closed) continue;
        mark_[top.cell] = closed;
        ++expanded;
        if (top.cell == goal) {
            found = true;
            break;
        }
        const int x = top.cell % width;
        const int z = top.cell / width;
        for (const auto& step : kSteps) {
            const int nx = x + step[0];
            const int nz = z + step[1];
            if (nx < 0 || nz < 0 || nx >= width || nz >= depth) continue;
            const int next = nz * width + nx;
            if (mark_[next] == closed || !walkable(nx, nz)) continue;
            const bool diagonal = step[0] != 0 && step[1] != 0;
            if (diagonal && (!walkable(nx, z) || !walkable(x, nz))) continue;
            const float cost = cost_[top.cell] + (diagonal ? kDiagonal : 1.0f);
            if (mark_[next] == seen && cost >= cost_[next]) continue;
            mark_[next] = seen;
            cost_[next] = cost;
            parent_[next] = top.cell;
            const float h = Octile(goalX - nx, goalZ - nz);
            open_.push_back({cost + h, h, next});
            std::push_heap(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return Later(a, b); });
        }
    }
    if (!found) return false;
    for (int cell = goal; cell != -1; cell = parent_[cell]) cells.push_back(cell);
    std::reverse(cells.begin(), cells.end());
    return true;
}

}  // namespace engine
