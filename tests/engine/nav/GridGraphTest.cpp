/*
 * Scans a 10 x 10 grid of half-unit nodes against box colliders and checks which nodes come out
 * walkable. The fixture's constructor lays the floor and sets the grid up but does not scan, so a
 * test first adds its boxes or changes the settings and then calls Scan() before it reads nodes.
 * Positions are turned into cells by the grid itself, so the checks follow its centre when that
 * moves.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kObstacleLayer = 8;

class GridGraphTest : public testing_support::EngineTest {
protected:
    GridGraphTest() {
        // The box is centred 0.05 below zero and 0.1 thick, so its top face lies at y = 0.
        Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4}, 0);
        grid = GameObject::Create("Grid")->AddComponent<GridGraph>();
        grid->width = 10;
        grid->depth = 10;
        grid->nodeSize = 0.5f;
        grid->groundMask = 1 << 0;
        grid->obstacleMask = 1 << kObstacleLayer;
    }
    void Box(const std::string& name, const Vector3& position, const Vector3& size, int layer) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
    }
    bool WalkableAt(const Vector3& pos) const {
        int x = 0, z = 0;
        // Cell() returns false off the grid, and the && then keeps NodeAt() from being asked for a
        // cell that was not found.
        return grid->Cell(pos, x, z) && grid->NodeAt(x, z)->walkable;
    }
    GridGraph* grid = nullptr;
};

TEST_F(GridGraphTest, NodesOnTheFloorAreWalkableAndThoseBesideItAreNot) {
    grid->Scan();
    ASSERT_EQ(grid->nodes().size(), 100u);
    // A 5 m grid over a 4 m floor: the outer ring of nodes (at +-2.25) has no ground.
    EXPECT_EQ(grid->walkableCount(), 64);
    EXPECT_TRUE(WalkableAt({0.25f, 0, 0.25f}));
    EXPECT_FALSE(WalkableAt({2.25f, 0, 0.25f}));
    EXPECT_NEAR(grid->NodeAt(4, 4)->position.y, 0.0f, 1e-3f);
}

TEST_F(GridGraphTest, ObstaclesBlockTheirNodesAndLowOnesAreSteppedOver) {
    Box("Sofa", {0.75f, 0.5f, 0.75f}, {0.4f, 1, 0.4f}, kObstacleLayer);
    Box("Rug", {-0.75f, 0.02f, -0.75f}, {0.4f, 0.04f, 0.4f}, kObstacleLayer);
    grid->Scan();
    EXPECT_FALSE(WalkableAt({0.75f, 0, 0.75f}));
    EXPECT_TRUE(WalkableAt({-0.75f, 0, -0.75f}));
    // The sofa spans 0.55 to 0.95 on both axes and the nearest neighbouring nodes stand at 0.25
    // and 1.25, so it costs one node: 64 - 1.
    EXPECT_EQ(grid->walkableCount(), 63);
}

TEST_F(GridGraphTest, RecentringAndRescanningCoversTheNextRoom) {
    Box("NextFloor", {4, -0.05f, 0}, {4, 0.1f, 4}, 0);
    grid->center = {4, 0, 0};
    grid->Scan();
    EXPECT_TRUE(WalkableAt({4.25f, 0, 0.25f}));
    EXPECT_FALSE(WalkableAt({0.25f, 0, 0.25f}));  // outside the grid now
    // The two floors meet at x = 2, so only the far ring lacks ground.
    EXPECT_EQ(grid->walkableCount(), 72);
}

TEST_F(GridGraphTest, ActiveIsTheLastLiveGraph) {
    EXPECT_EQ(GridGraph::active(), grid);
    auto* second = GameObject::Create("Second")->AddComponent<GridGraph>();
    EXPECT_EQ(GridGraph::active(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(GridGraph::active(), grid);
}

TEST_F(GridGraphTest, AnEmptyGridScansToNothingWithAWarning) {
    grid->nodeSize = 0;
    grid->Scan();
    EXPECT_FALSE(grid->scanned());
    EXPECT_EQ(grid->NodeAt(0, 0), nullptr);
    EXPECT_TRUE(log().Contains("nothing to scan"));
}

}  // namespace
