/*
 * Samples the physics world into a grid of walkable nodes and answers path queries on it. Scan
 * finds the ground and tests the clearance of each cell, then MarkAreas numbers the connected
 * regions. FindPath snaps both ends to walkable nodes, compares their regions, runs the search,
 * and optionally straightens the result. Nodes lie row by row, at index z * width + x. Queries
 * convert positions with the size, centre and spacing saved by the last Scan, so changed settings
 * take effect only after another one.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Holds the enabled graphs in the order they were enabled, without owning them. The function-local
// static is built on first use, so it does not depend on the initialization order of other files.
std::vector<GridGraph*>& LiveGraphs() {
    static std::vector<GridGraph*> live;
    return live;
}
}  // namespace

// The graph enabled last wins; when it is disabled, the one enabled before it takes over.
GridGraph* GridGraph::active() { return LiveGraphs().empty() ? nullptr : LiveGraphs().back(); }

void GridGraph::Start() {
    if (scanOnStart && !scanned()) Scan();
}

void GridGraph::OnEnable() { LiveGraphs().push_back(this); }

void GridGraph::OnDisable() { std::erase(LiveGraphs(), this); }

// Rebuilds everything, so pointers obtained from NodeAt earlier are no longer valid.
void GridGraph::Scan() {
    nodes_.clear();
    walkable_.clear();
    scannedWidth_ = std::max(width, 0);
    scannedDepth_ = std::max(depth, 0);
    scannedCenter_ = center;
    scannedNodeSize_ = nodeSize;
    // Written as a negated comparison so that a NaN size is rejected too.
    if (!(nodeSize > 0) || scannedWidth_ == 0 || scannedDepth_ == 0) {
        LogWarning("Grid graph: nothing to scan with " + std::to_string(width) + " x " + std::to_string(depth) +
                   " nodes of size " + std::to_string(nodeSize));
        scannedWidth_ = scannedDepth_ = 0;
        return;
    }
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world) world->SyncTransforms();
    // The cast comes first so that the product is computed in size_t rather than int.
    nodes_.resize(static_cast<std::size_t>(scannedWidth_) * scannedDepth_);
    const float half = nodeSize * footprint * 0.5f;
    // The clearance box reaches from lift above the ground up to walkerHeight, leaving out
    // anything lower than lift. With a height of 2 and a lift of 0.4, the half height is 0.8 and
    // the centre lies 1.2 above the ground.
    const float clearHalf = std::max(walkerHeight - lift, 0.01f) * 0.5f;
    for (int z = 0; z < scannedDepth_; ++z) {
        for (int x = 0; x < scannedWidth_; ++x) {
            Node& node = nodes_[static_cast<std::size_t>(z) * scannedWidth_ + x];
            // Centres the grid on center: four nodes of size 1 lie at offsets -1.5, -0.5, 0.5 and
            // 1.5.
            node.position = center + Vector3((x - (scannedWidth_ - 1) * 0.5f) * nodeSize, 0,
                                             (z - (scannedDepth_ - 1) * 0.5f) * nodeSize);
            node.walkable = false;
            // Without a physics world the grid keeps its full size, but no node is walkable.
            if (!world) continue;
            RaycastHit ground;
            // Starts probeHeight above the grid's plane and runs twice that far, so ground is
            // found equally far above and below it. A miss leaves the node unwalkable on the
            // plane.
            const Ray down(node.position + Vector3(0, probeHeight, 0), Vector3::down);
            if (!world->Raycast(down, ground, probeHeight * 2, groundMask)) continue;
            node.position = ground.point;
            const Vector3 clearCenter = ground.point + Vector3(0, lift + clearHalf, 0);
            // An empty obstacle mask skips the box test, making every node with ground walkable.
            node.walkable = obstacleMask == 0 ||
                            !world->CheckBox(clearCenter, {half, clearHalf, half}, obstacleMask, Physics::Triggers::Ignore);
        }
    }
    MarkAreas();
}

// Flood-fills each connected region with its own number, counting from 1. Area 0 marks a node not
// reached yet, and unwalkable nodes keep it. Also fills walkable_, the flat copy of the flags that
// the search reads.
void GridGraph::MarkAreas() {
    walkable_.resize(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) walkable_[i] = nodes_[i].walkable ? 1 : 0;
    int area = 0;
    std::vector<int> frontier;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i].walkable || nodes_[i].area != 0) continue;
        nodes_[i].area = ++area;
        frontier.assign(1, static_cast<int>(i));
        while (!frontier.empty()) {
            const int cell = frontier.back();
            frontier.pop_back();
            const int x = cell % scannedWidth_;
            const int z = cell / scannedWidth_;
            // The same moves the search makes: a diagonal only between two walkable sides.
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dz == 0) || !Walkable(x + dx, z + dz)) continue;
                    if (dx != 0 && dz != 0 && (!Walkable(x + dx, z) || !Walkable(x, z + dz))) continue;
                    Node& next = nodes_[static_cast<std::size_t>(z + dz) * scannedWidth_ + (x + dx)];
                    if (next.area != 0) continue;
                    // Marked when pushed, not when popped, so no cell enters the frontier twice.
                    next.area = area;
                    frontier.push_back((z + dz) * scannedWidth_ + (x + dx));
                }
            }
        }
    }
}

const GridGraph::Node* GridGraph::NodeAt(int x, int z) const {
    if (x < 0 || z < 0 || x >= scannedWidth_ || z >= scannedDepth_) return nullptr;
    return &nodes_[static_cast<std::size_t>(z) * scannedWidth_ + x];
}

// Returns the nearest cell, clamped to the grid, and the unclamped fractional position in fx and
// fz. With four nodes of size 1 centred on 0, pos.x = 9 gives fx = 10.5 and x = 3. The grid must
// not be empty, since the clamp's upper bound would fall below its lower one.
void GridGraph::ClampedCell(const Vector3& pos, int& x, int& z, float& fx, float& fz) const {
    fx = (pos.x - scannedCenter_.x) / scannedNodeSize_ + (scannedWidth_ - 1) * 0.5f;
    fz = (pos.z - scannedCenter_.z) / scannedNodeSize_ + (scannedDepth_ - 1) * 0.5f;
    x = std::clamp(static_cast<int>(std::lround(fx)), 0, scannedWidth_ - 1);
    z = std::clamp(static_cast<int>(std::lround(fz)), 0, scannedDepth_ - 1);
}

// Compares distances on the ground plane only, ignoring height. x and z are written only when a
// walkable node is found.
bool GridGraph::NearestWalkable(const Vector3& pos, int& x, int& z) const {
    if (nodes_.empty()) return false;
    int cx = 0, cz = 0;
    float fx = 0, fz = 0;
    ClampedCell(pos, cx, cz, fx, fz);
    // Rings of growing distance around the nearest cell: every node of ring r is at least
    // r - 0.5 cells from pos (pos lies within half a cell of the ring's centre, or beyond the
    // grid's edge on the far side of it), so once that exceeds the best found, no ring beats it.
    float best = -1;
    const int rings = std::max(scannedWidth_, scannedDepth_);
    for (int r = 0; r < rings; ++r) {
        // With a best of 1, ring 1 is still searched (0.25), but ring 2 is not (2.25).
        if (best >= 0 && (r - 0.5f) * (r - 0.5f) > best) break;
        for (int dz = -r; dz <= r; ++dz) {
            // Only the ring's edge: the full rows at its top and bottom, two cells elsewhere.
            const int step = (dz == -r || dz == r) ? 1 : 2 * r;
            for (int dx = -r; dx <= r; dx += std::max(step, 1)) {
                if (!Walkable(cx + dx, cz + dz)) continue;
                const float ex = static_cast<float>(cx + dx) - fx;
                const float ez = static_cast<float>(cz + dz) - fz;
                const float d = ex * ex + ez * ez;
                if (best >= 0 && d >= best) continue;
                best = d;
                x = cx + dx;
                z = cz + dz;
            }
        }
    }
    return best >= 0;
}

// The sign of error tells whether the line next crosses into a neighbouring column or row. From
// (0, 0) to (2, 1) it visits (1, 0), (1, 1) and (2, 1).
bool GridGraph::LineOfSight(int x0, int z0, int x1, int z1) const {
    int dx = std::abs(x1 - x0);
    int dz = std::abs(z1 - z0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sz = z1 > z0 ? 1 : -1;
    int x = x0;
    int z = z0;
    if (!Walkable(x, z)) return false;
    // Steps cell to cell along the line between the centres, visiting every cell it touches.
    int error = dx - dz;
    dx *= 2;
    dz *= 2;
    // n counts single-axis steps; a corner step uses two, hence the extra decrement there.
    for (int n = (dx + dz) / 2; n > 0; --n) {
        if (error > 0) {
            x += sx;
            error -= dz;
        } else if (error < 0) {
            z += sz;
            error += dx;
        } else {
            // Through a corner: as for a diagonal step, both cells beside it must be open.
            if (!Walkable(x + sx, z) || !Walkable(x, z + sz)) return false;
            x += sx;
            z += sz;
            error += dx - dz;
            --n;
        }
        if (!Walkable(x, z)) return false;
    }
    return true;
}

Path GridGraph::FindPath(const Vector3& from, const Vector3& to) const {
    Path path;
    auto fail = [&path](std::string reason) {
        path.error = true;
        path.errorLog = std::move(reason);
        path.vectorPath.clear();
        return path;
    };
    if (nodes_.empty()) return fail("the walking grid is not scanned");
    int sx = 0, sz = 0, gx = 0, gz = 0;
    if (!NearestWalkable(from, sx, sz) || !NearestWalkable(to, gx, gz)) return fail("the walking grid has no walkable node");
    // Regions follow the same moves as the search, so differing numbers settle the question
    // without exploring the whole start region.
    if (NodeAt(sx, sz)->area != NodeAt(gx, gz)->area) return fail("the end cannot be reached from the start");

    std::vector<int> cells;
    const bool found = search_.Search(scannedWidth_, scannedDepth_, walkable_, sx, sz, gx, gz, cells, path.nodesExpanded);
    if (!found) return fail("the end cannot be reached from the start");

    // Keeps a cell only where the view from the last kept one breaks off. If A sees C but not D, C
    // is kept and becomes the new anchor. The scan starts at index 2 because neighbouring cells
    // need no test.
    if (simplifyPath && cells.size() > 2) {
        std::vector<int> kept{cells.front()};
        for (std::size_t i = 2; i < cells.size(); ++i) {
            const int anchor = kept.back();
            if (LineOfSight(anchor % scannedWidth_, anchor / scannedWidth_, cells[i] % scannedWidth_, cells[i] / scannedWidth_))
                continue;
            kept.push_back(cells[i - 1]);
        }
        kept.push_back(cells.back());
        cells = std::move(kept);
    }
    path.vectorPath.reserve(cells.size() + 1);
    for (int cell : cells) path.vectorPath.push_back(nodes_[static_cast<std::size_t>(cell)].position);

    // The exact ends where they lie on the end nodes, at the nodes' ground height, so a walker
    // does not first step to the middle of the node it stands on, and stops where it was sent.
    int cx = 0, cz = 0;
    // When the start was snapped to another node, that node's own position stays as the first
    // point.
    if (Cell(from, cx, cz) && cx == sx && cz == sz) path.vectorPath.front() = {from.x, path.vectorPath.front().y, from.z};
    if (Cell(to, cx, cz) && cx == gx && cz == gz) {
        const Vector3 end(to.x, path.vectorPath.back().y, to.z);
        // With both ends on one node, the end is appended so that it does not overwrite the start.
        if (path.vectorPath.size() == 1) path.vectorPath.push_back(end);
        else path.vectorPath.back() = end;
    }
    return path;
}

// Unlike ClampedCell, reports a position outside the grid as false and leaves x and z untouched.
// Each cell extends half a node size around its centre.
bool GridGraph::Cell(const Vector3& pos, int& x, int& z) const {
    if (nodes_.empty()) return false;
    const float fx = (pos.x - scannedCenter_.x) / scannedNodeSize_ + (scannedWidth_ - 1) * 0.5f;
    const float fz = (pos.z - scannedCenter_.z) / scannedNodeSize_ + (scannedDepth_ - 1) * 0.5f;
    const int cx = static_cast<int>(std::lround(fx));
    const int cz = static_cast<int>(std::lround(fz));
    if (cx < 0 || cz < 0 || cx >= scannedWidth_ || cz >= scannedDepth_) return false;
    x = cx;
    z = cz;
    return true;
}

int GridGraph::walkableCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.walkable; }));
}

}  // namespace engine
