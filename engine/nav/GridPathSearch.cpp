#include "engine/nav/GridPathSearch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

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
std::uint64_t Key(float f, float h) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) | std::bit_cast<std::uint32_t>(h);
}

}  // namespace

void GridPathSearch::Prepare(int width, int depth, const std::vector<std::uint8_t>& walkable) {
    const int stride = width + 2;
    const std::size_t count = static_cast<std::size_t>(stride) * static_cast<std::size_t>(depth + 2);
    if (padded_.size() != count) {
        padded_.assign(count, 0);
        cells_.assign(count, Cell{0.0f, -1, 0, 0});
        search_ = 0;
    }
    for (int z = 0; z < depth; ++z)
        std::memcpy(&padded_[static_cast<std::size_t>(z + 1) * stride + 1], &walkable[static_cast<std::size_t>(z) * width],
                    static_cast<std::size_t>(width));
    // Two marks per search (seen, closed); start over before the counter wraps.
    if (search_ >= UINT32_MAX - 2) {
        for (Cell& c : cells_) c.mark = 0;
        search_ = 0;
    }
    search_ += 2;
    open_.clear();
}

// A binary heap of its own: the standard heap functions with a comparator did the same work
// with more moves and mispredicted branches, and could not move an entry already in the list.
void GridPathSearch::Place(std::size_t slot, const Open& entry) {
    open_[slot] = entry;
    cells_[static_cast<std::size_t>(entry.cell)].slot = static_cast<std::uint32_t>(slot);
}

void GridPathSearch::Push(const Open& entry, bool present) {
    std::size_t i = 0;
    if (present) {
        i = cells_[static_cast<std::size_t>(entry.cell)].slot;
    } else {
        i = open_.size();
        open_.push_back(entry);
    }
    while (i > 0) {
        const std::size_t up = (i - 1) / 2;
        if (open_[up].key <= entry.key) break;
        Place(i, open_[up]);
        i = up;
    }
    Place(i, entry);
}

GridPathSearch::Open GridPathSearch::Pop() {
    const Open top = open_.front();
    const Open last = open_.back();
    open_.pop_back();
    const std::size_t n = open_.size();
    if (n == 0) return top;
    // Bottom-up: the hole goes down to a leaf along the smaller children (one comparison a level,
    // without a branch to mispredict), then the last entry climbs back from there, which is
    // seldom more than a level or two.
    std::size_t hole = 0;
    std::size_t child = 1;
    while (child + 1 < n) {
        child += open_[child + 1].key < open_[child].key ? 1 : 0;
        Place(hole, open_[child]);
        hole = child;
        child = 2 * hole + 1;
    }
    if (child < n) {
        Place(hole, open_[child]);
        hole = child;
    }
    while (hole > 0) {
        const std::size_t up = (hole - 1) / 2;
        if (open_[up].key <= last.key) break;
        Place(hole, open_[up]);
        hole = up;
    }
    Place(hole, last);
    return top;
}

bool GridPathSearch::Search(int width, int depth, const std::vector<std::uint8_t>& walkable, int startX, int startZ,
                            int goalX, int goalZ, std::vector<int>& cells, int& expanded) {
    cells.clear();
    expanded = 0;
    if (width <= 0 || depth <= 0 || walkable.size() != static_cast<std::size_t>(width) * depth) return false;
    Prepare(width, depth, walkable);
    const int stride = width + 2;
    const std::uint32_t seen = search_;
    const std::uint32_t closed = search_ + 1;
    const int start = (startZ + 1) * stride + startX + 1;
    const int goal = (goalZ + 1) * stride + goalX + 1;
    const std::uint8_t* open = padded_.data();
    Cell* grid = cells_.data();

    grid[start] = {0.0f, -1, seen, 0};
    const float h0 = Octile(goalX - startX, goalZ - startZ);
    Push({Key(h0, h0), start}, false);

    // Cardinal steps first (east, west, north, south), then the diagonals, each with the two
    // cardinal steps beside it.
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    static constexpr int kBeside[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
    int steps[8];
    for (int i = 0; i < 8; ++i) steps[i] = kDz[i] * stride + kDx[i];
    bool found = false;
    while (!open_.empty()) {
        const Open top = Pop();
        Cell& here = grid[top.cell];
        here.mark = closed;
        ++expanded;
        if (top.cell == goal) {
            found = true;
            break;
        }
        // Distances to the goal from this cell; a step changes them by its own offsets.
        const int toGoalX = goalX + 1 - top.cell % stride;
        const int toGoalZ = goalZ + 1 - top.cell / stride;
        const float cost = here.cost;
        auto relax = [&](int i, float stepCost) {
            const int next = top.cell + steps[i];
            Cell& n = grid[next];
            if (n.mark == closed) return;
            const float g = cost + stepCost;
            const bool wasSeen = n.mark == seen;
            if (wasSeen && g >= n.cost) return;
            n.cost = g;
            n.parent = top.cell;
            n.mark = seen;
            const float h = Octile(toGoalX - kDx[i], toGoalZ - kDz[i]);
            Push({Key(g + h, h), next}, wasSeen);
        };
        bool passable[4];
        for (int i = 0; i < 4; ++i) {
            passable[i] = open[top.cell + steps[i]] != 0;
            if (passable[i]) relax(i, 1.0f);
        }
        for (int i = 0; i < 4; ++i) {
            if (!passable[kBeside[i][0]] || !passable[kBeside[i][1]]) continue;
            if (open[top.cell + steps[4 + i]]) relax(4 + i, kDiagonal);
        }
    }
    if (!found) return false;
    for (int cell = goal; cell != -1; cell = grid[cell].parent) cells.push_back((cell / stride - 1) * width + cell % stride - 1);
    std::reverse(cells.begin(), cells.end());
    return true;
}

}  // namespace engine
