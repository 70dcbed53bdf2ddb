#pragma once
// A flat grid of walkable and blocked nodes for characters to find their way on: width x depth
// square nodes of nodeSize around center (world axes). Scan asks the physics world for each
// node: a ray down from above finds the ground (groundMask) and puts the node on it, and a box
// over the node's footprint up to the walker's height finds what blocks it (obstacleMask).
// A node with no ground under it is blocked. The graph owns its nodes; the last graph that went
// live is the active one, the one game code re-centres and searches. Path search over the nodes
// comes with the walking characters.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine {

class GridGraph : public Cloneable<GridGraph> {
public:
    struct Node {
        Vector3 position;
        bool walkable = false;
    };

    Vector3 center;
    int width = 20;
    int depth = 20;
    float nodeSize = 0.2f;
    int groundMask = Physics::kDefaultRaycastLayers;
    int obstacleMask = 0;
    // How far above and below center the ground is looked for.
    float probeHeight = 5.0f;
    // The space a walker needs above the ground; obstacles lower than lift are stepped over.
    float walkerHeight = 1.6f;
    float lift = 0.1f;
    // Each node's footprint, as a share of nodeSize, that must be clear.
    float footprint = 0.9f;
    // Scans once when the graph starts, so walkers find it ready.
    bool scanOnStart = true;

    // The last live graph to go live; null when none is live.
    static GridGraph* active();

    // Lays the nodes out around center and asks the physics world about each.
    void Scan();
    bool scanned() const { return !nodes_.empty(); }
    const std::vector<Node>& nodes() const { return nodes_; }
    // The node at column x (along world x) and row z (along world z); null outside the grid.
    const Node* NodeAt(int x, int z) const;
    // The column and row of the node nearest pos; false when pos lies outside the grid.
    bool Cell(const Vector3& pos, int& x, int& z) const;
    int walkableCount() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Node> nodes_;
    int scannedWidth_ = 0;
    int scannedDepth_ = 0;
    Vector3 scannedCenter_;
    float scannedNodeSize_ = 0.0f;
};

}  // namespace engine
