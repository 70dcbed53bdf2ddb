#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/GridGraph.h"
#include "tests/engine/nav/GridWorld.h"

using engine::Path;
using engine::Vector3;

namespace {

constexpr float kDiagonal = 1.41421356f;

class GridGraphPathTest : public nav_testing::GridWorld {
protected:
    struct CellXZ {
        int x = -1, z = -1;
    };
    CellXZ CellOf(const Vector3& p) const {
        CellXZ c;
        EXPECT_TRUE(grid->Cell(p, c.x, c.z)) << p;
        return c;
    }
    // Every point of every segment, sampled finely, stands on a walkable node.
    void ExpectClear(const Path& path) const {
        for (std::size_t i = 1; i < path.vectorPath.size(); ++i) {
            const Vector3 a = path.vectorPath[i - 1], b = path.vectorPath[i];
            for (int k = 0; k <= 100; ++k) {
                const CellXZ c = CellOf(Vector3::Lerp(a, b, k / 100.0f));
                EXPECT_TRUE(grid->Walkable(c.x, c.z)) << "segment " << i << " crosses blocked cell " << c.x << "," << c.z;
            }
        }
    }
    // Each step of an unsimplified path goes to a neighbour, and a diagonal one has both sides open.
    void ExpectGridSteps(const Path& path) const {
        for (std::size_t i = 1; i < path.vectorPath.size(); ++i) {
            const CellXZ a = CellOf(path.vectorPath[i - 1]), b = CellOf(path.vectorPath[i]);
            const int dx = b.x - a.x, dz = b.z - a.z;
            ASSERT_LE(std::abs(dx), 1);
            ASSERT_LE(std::abs(dz), 1);
            if (dx != 0 && dz != 0) {
                EXPECT_TRUE(grid->Walkable(a.x + dx, a.z) && grid->Walkable(a.x, a.z + dz))
                    << "corner cut from " << a.x << "," << a.z << " to " << b.x << "," << b.z;
            }
        }
    }
};

// A wall along column 5 from row 0 to row 7: the way from one side to the other goes round its
// top end at row 8, and since the corner at (5, 7) may not be cut it passes (4, 8), (5, 8), (6, 8).
TEST_F(GridGraphPathTest, APathGoesRoundAWallAndIsTheShortestOnTheGrid) {
    for (int z = 0; z <= 7; ++z) Block(5, z);
    grid->simplifyPath = false;
    grid->Scan();
    const Path path = grid->FindPath(At(2, 2), At(8, 2));
    ASSERT_FALSE(path.error) << path.errorLog;
    ExpectGridSteps(path);
    ExpectClear(path);
    EXPECT_NEAR(path.GetTotalLength(), (2 * (4 + 2 * kDiagonal) + 2) * kNode, 1e-4f);
    EXPECT_EQ(path.vectorPath.front(), At(2, 2));
    EXPECT_EQ(path.vectorPath.back(), At(8, 2));

    grid->simplifyPath = true;
    const Path straight = grid->FindPath(At(2, 2), At(8, 2));
    ASSERT_FALSE(straight.error);
    ExpectClear(straight);
    // Cut short but still round the wall: shorter than the grid's way, longer than over the wall.
    EXPECT_LT(straight.vectorPath.size(), path.vectorPath.size());
    EXPECT_LT(straight.GetTotalLength(), path.GetTotalLength());
    EXPECT_GT(straight.GetTotalLength(), 2 * std::hypot(3.0f, 6.0f) * kNode - 1e-3f);
}

TEST_F(GridGraphPathTest, ADiagonalStepNeverCutsABlockedCorner) {
    struct Case {
        const char* name;
        std::vector<CellXZ> blocks;
        float length;  // in cells, unsimplified
    };
    const Case cases[] = {
        {"one corner blocked", {{5, 5}}, 2.0f},
        // Two blocks touching at a corner close the gap between them: the way goes half round
        // one of them, six straight steps, since no step may cut either block's corners.
        {"the gap between two blocks", {{5, 5}, {4, 4}}, 6.0f},
        {"open", {}, kDiagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::GameObject*> placed;
        for (const CellXZ& b : c.blocks) placed.push_back(Block(b.x, b.z));
        for (bool simplify : {false, true}) {
            grid->simplifyPath = simplify;
            grid->Scan();
            const Path path = grid->FindPath(At(4, 5), At(5, 4));
            ASSERT_FALSE(path.error) << path.errorLog;
            if (!simplify) {
                ExpectGridSteps(path);
                EXPECT_NEAR(path.GetTotalLength(), c.length * kNode, 1e-4f);
            }
            // The straightened path keeps the corner too.
            if (!c.blocks.empty()) {
                EXPECT_GT(path.GetTotalLength(), kDiagonal * kNode + 1e-3f);
            }
            ExpectClear(path);
        }
        for (engine::GameObject* block : placed) engine::Destroy(block);
    }
}

TEST_F(GridGraphPathTest, AnEnclosedCellHasNoPathEitherWay) {
    for (int x = 6; x <= 8; ++x)
        for (int z = 6; z <= 8; ++z)
            if (x != 7 || z != 7) Block(x, z);
    grid->Scan();
    ASSERT_TRUE(grid->Walkable(7, 7));
    for (const auto& [from, to] : {std::pair{At(1, 1), At(7, 7)}, std::pair{At(7, 7), At(1, 1)}}) {
        const Path path = grid->FindPath(from, to);
        EXPECT_TRUE(path.error);
        EXPECT_FALSE(path.errorLog.empty());
        EXPECT_TRUE(path.vectorPath.empty());
    }
    // Inside the enclosure the one cell is its own way.
    const Path inside = grid->FindPath(At(7, 7), At(7, 7) + Vector3(0.1f, 0, 0));
    EXPECT_FALSE(inside.error) << inside.errorLog;
}

TEST_F(GridGraphPathTest, BlockedOrOutlyingEndsUseTheNearestWalkableNode) {
    // A 3 x 3 block over cells 3..5: its right middle cell is nearest (6, 4), its left middle (2, 4).
    for (int x = 3; x <= 5; ++x)
        for (int z = 3; z <= 5; ++z) Block(x, z);
    grid->Scan();
    struct Case {
        const char* name;
        Vector3 from, to;
        Vector3 first, last;
    };
    const Case cases[] = {
        {"start blocked", At(5, 4) + Vector3(0.1f, 0, 0), At(0, 4), At(6, 4), At(0, 4)},
        {"end blocked", At(0, 4), At(3, 4) - Vector3(0.1f, 0, 0), At(0, 4), At(2, 4)},
        {"both blocked", At(5, 4), At(3, 4), At(6, 4), At(2, 4)},
        // Off the grid: the nearest node on its edge, not the point itself.
        {"end outside the grid", At(0, 0), At(4, 30), At(0, 0), At(4, 9)},
        {"start outside the grid", At(-20, 8.2f), At(0, 0), At(0, 8), At(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Path path = grid->FindPath(c.from, c.to);
        ASSERT_FALSE(path.error) << path.errorLog;
        EXPECT_LT(Vector3::Distance(path.vectorPath.front(), c.first), 1e-4f) << path.vectorPath.front();
        EXPECT_LT(Vector3::Distance(path.vectorPath.back(), c.last), 1e-4f) << path.vectorPath.back();
        ExpectClear(path);
    }
}

TEST_F(GridGraphPathTest, ExactEndsOnWalkableNodesAreKeptAtGroundHeight) {
    grid->Scan();
    // A tap lands on whatever was hit, here 0.3 above the floor: the path ends on the floor.
    const Path path = grid->FindPath(At(1, 1) + Vector3(0.1f, 0, -0.05f), At(8, 6) + Vector3(-0.2f, 0.3f, 0.1f));
    ASSERT_FALSE(path.error);
    EXPECT_LT(Vector3::Distance(path.vectorPath.front(), At(1, 1) + Vector3(0.1f, 0, -0.05f)), 1e-4f);
    EXPECT_LT(Vector3::Distance(path.vectorPath.back(), At(8, 6) + Vector3(-0.2f, 0, 0.1f)), 1e-4f);
    // Nothing in the way: one straight segment.
    EXPECT_EQ(path.vectorPath.size(), 2u);
}

TEST_F(GridGraphPathTest, AnOpenRowIsSearchedAlongTheRowOnly) {
    grid->Scan();
    const Path path = grid->FindPath(At(0, 3), At(9, 3));
    ASSERT_FALSE(path.error);
    EXPECT_EQ(path.nodesExpanded, 10);
}

TEST_F(GridGraphPathTest, AGridWithoutWalkableNodesOrUnscannedGivesAnError) {
    EXPECT_TRUE(grid->FindPath(At(0, 0), At(9, 9)).error);  // not scanned yet
    grid->groundMask = 1 << 5;                              // no floor on that layer
    grid->Scan();
    const Path path = grid->FindPath(At(0, 0), At(9, 9));
    EXPECT_TRUE(path.error);
    EXPECT_TRUE(path.vectorPath.empty());
}

TEST_F(GridGraphPathTest, WallsSplitTheGridIntoAreas) {
    for (int z = 0; z < kCells; ++z) Block(5, z);
    grid->Scan();
    const int left = grid->NodeAt(0, 0)->area;
    const int right = grid->NodeAt(9, 9)->area;
    EXPECT_NE(left, 0);
    EXPECT_NE(right, 0);
    EXPECT_NE(left, right);
    EXPECT_EQ(grid->NodeAt(4, 9)->area, left);
    EXPECT_EQ(grid->NodeAt(5, 3)->area, 0);
    EXPECT_TRUE(grid->FindPath(At(0, 0), At(9, 9)).error);
}

}  // namespace
