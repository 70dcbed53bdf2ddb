#pragma once
// A flat grid of walkable and blocked nodes for characters to find their way on: width x depth
// square nodes of nodeSize around center (world axes). Scan asks the physics world for each
// node: a ray down from above finds the ground (groundMask) and puts the node on it, and a box
// over the node's footprint up to the walker's height finds what blocks it (obstacleMask).
// A node with no ground under it is blocked. The graph owns its nodes; the last graph that went
// live is the active one, the one game code re-centres and searches. FindPath searches it (A*,
// GridPathSearch) between the walkable nodes nearest the two ends.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/GridPathSearch.h"
#include "engine/nav/Path.h"
#include "engine/physics/Physics.h"

namespace engine {

class GridGraph : public Cloneable<GridGraph> {
public:
    struct Node {
        Vector3 position;
        bool walkable = false;
        // Walkable nodes that reach each other share an area (1, 2, ...); blocked ones have 0.
        // A search between two areas fails at once instead of combing the whole start area.
        int area = 0;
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
    // Found paths cut the grid's zigzags short: a corner is kept only where the straight line
    // past it would cross a blocked node.
    bool simplifyPath = true;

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
    bool Walkable(int x, int z) const {
        const Node* node = NodeAt(x, z);
        return node && node->walkable;
    }
    // The walkable node nearest pos on the ground plane (pos may lie outside the grid); false
    // when no node is walkable.
    bool NearestWalkable(const Vector3& pos, int& x, int& z) const;
    // Whether the straight line between the centres of two nodes crosses walkable nodes only;
    // where it passes exactly through a corner both nodes beside the corner must be walkable, as
    // for a diagonal step.
    bool LineOfSight(int x0, int z0, int x1, int z1) const;

    // The way between the walkable nodes nearest from and to: 8 neighbours, a diagonal step only
    // where both nodes beside it are walkable, so a path never cuts a blocked corner. The path
    // begins at from and ends at to when they lie on those nodes, else at the nodes themselves,
    // and its points stand on the ground. An error (with the reason) when the grid is not
    // scanned, has no walkable node, or the two nodes do not reach each other.
    Path FindPath(const Vector3& from, const Vector3& to) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkAreas();
    // The cell of pos, clamped into the grid, and where pos falls in cell units.
    void ClampedCell(const Vector3& pos, int& x, int& z, float& fx, float& fz) const;
    // The search's working arrays, kept between searches; finding a path changes nothing else.
    mutable GridPathSearch search_;

    std::vector<Node> nodes_;
    // One byte per node, set for the walkable ones: what the search reads.
    std::vector<std::uint8_t> walkable_;
    int scannedWidth_ = 0;
    int scannedDepth_ = 0;
    Vector3 scannedCenter_;
    float scannedNodeSize_ = 0.0f;
};

}  // namespace engine
