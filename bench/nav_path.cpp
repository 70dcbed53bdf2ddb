// Path search on the walking grid: A* across a 100 x 100 grid strewn with obstacles, corner to
// corner, beside a plain breadth-first search over the very same grid and moves (8 neighbours,
// no corner cutting), each timed in the same iterations so the ratio compares like with like.
// The frame budget is one frame at 60 Hz; frame_share is one search's part of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/EngineServices.h"

namespace {

constexpr int kCells = 100;
constexpr float kNode = 0.2f;
constexpr int kObstacleLayer = 8;
constexpr double kFrameBudgetUs = 1e6 / 60.0;

void Box(const engine::Vector3& position, const engine::Vector3& size, int layer) {
    engine::GameObject* go = engine::GameObject::Create("Box");
    go->layer = layer;
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->size = size;
}

// A floor with scattered blocks and, with walls, five walls across it that leave one gap each,
// on alternate sides, so the way zigzags and A*'s estimate is far off; the same every run.
engine::GridGraph* BuildGrid(bool walls) {
    const float side = kCells * kNode;
    Box({0, -0.05f, 0}, {side, 0.1f, side}, 0);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Five walls across the grid, each with one gap, alternating sides so the way zigzags.
    for (int i = 1; walls && i <= 5; ++i) {
        const float x = -side * 0.5f + side * static_cast<float>(i) / 6.0f;
        const float gap = (i % 2 == 0 ? -1.0f : 1.0f) * side * 0.4f;
        const float lowLength = gap + side * 0.5f - 0.4f;
        const float highLength = side * 0.5f - gap - 0.4f;
        Box({x, 0.5f, -side * 0.5f + lowLength * 0.5f}, {kNode, 1, lowLength}, kObstacleLayer);
        Box({x, 0.5f, side * 0.5f - highLength * 0.5f}, {kNode, 1, highLength}, kObstacleLayer);
    }
    for (int i = 0; i < 150; ++i) {
        const float x = (next() - 0.5f) * side * 0.9f;
        const float z = (next() - 0.5f) * side * 0.9f;
        const float w = 0.2f + next() * 0.8f;
        const float d = 0.2f + next() * 0.8f;
        Box({x, 0.5f, z}, {w, 1, d}, kObstacleLayer);
    }
    auto* grid = engine::GameObject::Create("Grid")->AddComponent<engine::GridGraph>();
    grid->width = grid->depth = kCells;
    grid->nodeSize = kNode;
    grid->groundMask = 1 << 0;
    grid->obstacleMask = 1 << kObstacleLayer;
    grid->Scan();
    return grid;
}

// Breadth-first search with the search's own moves; returns the cells visited, 0 if the goal
// is not reached.
int Bfs(const engine::GridGraph& grid, int sx, int sz, int gx, int gz, std::vector<int>& parent) {
    parent.assign(static_cast<std::size_t>(kCells) * kCells, -2);
    std::deque<int> queue{sz * kCells + sx};
    parent[static_cast<std::size_t>(sz * kCells + sx)] = -1;
    int visited = 0;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        ++visited;
        const int x = cell % kCells, z = cell / kCells;
        if (x == gx && z == gz) return visited;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !grid.Walkable(x + dx, z + dz)) continue;
                if (dx != 0 && dz != 0 && (!grid.Walkable(x + dx, z) || !grid.Walkable(x, z + dz))) continue;
                const int n = (z + dz) * kCells + x + dx;
                if (parent[static_cast<std::size_t>(n)] != -2) continue;
                parent[static_cast<std::size_t>(n)] = cell;
                queue.push_back(n);
            }
    }
    return 0;
}

void BM_PathAcrossGrid(benchmark::State& state) {
    engine::Application app;
    engine::AddEngineServices(app);
    engine::GridGraph* grid = BuildGrid(state.range(1) != 0);
    grid->simplifyPath = state.range(0) != 0;
    const float half = (kCells - 1) * 0.5f * kNode;
    const engine::Vector3 from(-half, 0, -half), to(half, 0, half);
    int sx = 0, sz = 0, gx = 0, gz = 0;
    grid->Cell(from, sx, sz);
    grid->Cell(to, gx, gz);
    std::vector<int> parent;
    engine::Path path;
    int bfsVisited = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration astarTime{}, bfsTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        path = grid->FindPath(from, to);
        benchmark::DoNotOptimize(path.vectorPath.data());
        const auto t1 = Clock::now();
        bfsVisited = Bfs(*grid, sx, sz, gx, gz, parent);
        benchmark::DoNotOptimize(parent.data());
        const auto t2 = Clock::now();
        astarTime += t1 - t0;
        bfsTime += t2 - t1;
    }
    if (path.error || bfsVisited == 0) {
        state.SkipWithError("the benchmark grid has no way across");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    const double astarUs = std::chrono::duration<double, std::micro>(astarTime).count() / n;
    const double bfsUs = std::chrono::duration<double, std::micro>(bfsTime).count() / n;
    state.counters["astar_us"] = astarUs;
    state.counters["bfs_us"] = bfsUs;
    state.counters["astar_expanded"] = path.nodesExpanded;
    // What the search costs per node it takes off its list, beside the breadth-first walk's
    // cost per node visited: the like-for-like figure of the two.
    const double astarNsPerNode = 1000.0 * astarUs / std::max(1, path.nodesExpanded);
    const double bfsNsPerNode = 1000.0 * bfsUs / bfsVisited;
    state.counters["astar_ns_per_node"] = astarNsPerNode;
    state.counters["bfs_ns_per_node"] = bfsNsPerNode;
    state.counters["per_node_ratio"] = astarNsPerNode / bfsNsPerNode;
    state.counters["bfs_visited"] = bfsVisited;
    state.counters["walkable"] = grid->walkableCount();
    state.counters["points"] = static_cast<double>(path.vectorPath.size());
    state.counters["length_m"] = path.GetTotalLength();
    state.counters["frame_share_pct"] = 100.0 * astarUs / kFrameBudgetUs;
}

// A search to a place walled off from the start: the areas marked at scan time answer it.
void BM_PathToWalledOffCell(benchmark::State& state) {
    engine::Application app;
    engine::AddEngineServices(app);
    engine::GridGraph* grid = BuildGrid(true);
    const float half = (kCells - 1) * 0.5f * kNode;
    for (float dx : {-1.0f, 0.0f, 1.0f})
        for (float dz : {-1.0f, 0.0f, 1.0f})
            if (dx != 0 || dz != 0) Box({half - 2 * kNode + dx * kNode, 0.5f, half - 2 * kNode + dz * kNode}, {kNode, 1, kNode}, kObstacleLayer);
    grid->Scan();
    engine::Path path;
    for (auto _ : state) {
        path = grid->FindPath({-half, 0, -half}, {half - 2 * kNode, 0, half - 2 * kNode});
        benchmark::DoNotOptimize(path.error);
    }
    if (!path.error) state.SkipWithError("the walled-off cell was reached");
    state.counters["expanded"] = path.nodesExpanded;
}

// Scanning against the physics world, a ground ray and a box check per node: the 100 x 100
// grid, and a room's 20 x 20 (what the free camera rescans on every move between rooms).
void BM_Scan(benchmark::State& state) {
    engine::Application app;
    engine::AddEngineServices(app);
    engine::GridGraph* grid = BuildGrid(true);
    grid->width = grid->depth = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        grid->Scan();
        total += Clock::now() - t0;
    }
    const double us = std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
    state.counters["scan_us"] = us;
    state.counters["frame_share_pct"] = 100.0 * us / kFrameBudgetUs;
}

}  // namespace

BENCHMARK(BM_PathAcrossGrid)->ArgNames({"simplify", "walls"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathToWalledOffCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scan)->ArgName("cells")->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
