#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
std::vector<GridGraph*>& LiveGraphs() {
    static std::vector<GridGraph*> live;
    return live;
}
}  // namespace

GridGraph* GridGraph::active() { return LiveGraphs().empty() ? nullptr : LiveGraphs().back(); }

void GridGraph::Start() {
    if (scanOnStart && !scanned()) Scan();
}

void GridGraph::OnEnable() { LiveGraphs().push_back(this); }

void GridGraph::OnDisable() { std::erase(LiveGraphs(), this); }

void GridGraph::Scan() {
    nodes_.clear();
    scannedWidth_ = std::max(width, 0);
    scannedDepth_ = std::max(depth, 0);
    scannedCenter_ = center;
    scannedNodeSize_ = nodeSize;
    if (!(nodeSize > 0) || scannedWidth_ == 0 || scannedDepth_ == 0) {
        LogWarning("Grid graph: nothing to scan with " + std::to_string(width) + " x " + std::to_string(depth) +
                   " nodes of size " + std::to_string(nodeSize));
        scannedWidth_ = scannedDepth_ = 0;
        return;
    }
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world) world->SyncTransforms();
    nodes_.resize(static_cast<std::size_t>(scannedWidth_) * scannedDepth_);
    const float half = nodeSize * footprint * 0.5f;
    const float clearHalf = std::max(walkerHeight - lift, 0.01f) * 0.5f;
    for (int z = 0; z < scannedDepth_; ++z) {
        for (int x = 0; x < scannedWidth_; ++x) {
            Node& node = nodes_[static_cast<std::size_t>(z) * scannedWidth_ + x];
            node.position = center + Vector3((x - (scannedWidth_ - 1) * 0.5f) * nodeSize, 0,
                                             (z - (scannedDepth_ - 1) * 0.5f) * nodeSize);
            node.walkable = false;
            if (!world) continue;
            RaycastHit ground;
            const Ray down(node.position + Vector3(0, probeHeight, 0), Vector3::down);
            if (!world->Raycast(down, ground, probeHeight * 2, groundMask)) continue;
            node.position = ground.point;
            const Vector3 clearCenter = ground.point + Vector3(0, lift + clearHalf, 0);
            node.walkable = obstacleMask == 0 ||
                            !world->CheckBox(clearCenter, {half, clearHalf, half}, obstacleMask, Physics::Triggers::Ignore);
        }
    }
}

const GridGraph::Node* GridGraph::NodeAt(int x, int z) const {
    if (x < 0 || z < 0 || x >= scannedWidth_ || z >= scannedDepth_) return nullptr;
    return &nodes_[static_cast<std::size_t>(z) * scannedWidth_ + x];
}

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
