/*
 * Checks a rectangle stored as position and size: its derived edges, the setters that move or
 * resize it, the mapping to and from normalised coordinates, and the point and overlap tests. Both
 * of those treat touching edges so that neighbouring rectangles do not claim the same point or
 * count as overlapping.
 */
#include <gtest/gtest.h>

#include "engine/math/Rect.h"

using engine::Rect;
using engine::Vector2;

namespace {

TEST(RectTest, EdgesAndDerivedValues) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMin(), 10.0f);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMin(), 20.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.size(), Vector2(30, 40));
    EXPECT_EQ(r.position(), Vector2(10, 20));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
    Rect moved = r;
    // Moving the left edge from 10 to 0 widens the rectangle from 30 to 40; SetCenter below keeps
    // the size and moves the corner to 0 - 40 / 2 = -20.
    moved.SetXMin(0);
    EXPECT_EQ(moved, Rect(0, 20, 40, 40));  // the right edge stays
    moved.SetCenter(Vector2(0, 0));
    EXPECT_EQ(moved, Rect(-20, -20, 40, 40));
    // (25 - 10) / 30 = 0.5 and (60 - 20) / 40 = 1.
    EXPECT_EQ(r.PointToNormalized(Vector2(25, 60)), Vector2(0.5f, 1));
    EXPECT_EQ(r.NormalizedToPoint(Vector2(0.5f, 1)), Vector2(25, 60));
}

TEST(RectTest, ContainsIncludesMinimumEdgesOnly) {
    Rect r(0, 0, 10, 5);
    const std::pair<Vector2, bool> cases[] = {
        {{0, 0}, true},    {{5, 2.5f}, true},  {{9.999f, 4.999f}, true}, {{10, 2}, false}, {{5, 5}, false},
        {{-0.001f, 2}, false}, {{10, 5}, false}, {{0, 4.99f}, true},
    };
    for (const auto& [point, expected] : cases) EXPECT_EQ(r.Contains(point), expected) << point;
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
    Rect r(0, 0, 10, 10);
    const std::pair<Rect, bool> cases[] = {
        {Rect(5, 5, 10, 10), true},  {Rect(10, 0, 5, 5), false}, {Rect(0, 10, 5, 5), false},
        {Rect(2, 2, 1, 1), true},    {Rect(-5, -5, 30, 30), true}, {Rect(-5, 0, 5, 10), false},
        {Rect(9.9f, 9.9f, 1, 1), true},
    };
    for (const auto& [other, expected] : cases) {
        EXPECT_EQ(r.Overlaps(other), expected) << other;
        // Overlap must not depend on which rectangle asks.
        EXPECT_EQ(other.Overlaps(r), expected) << other;
    }
}

}  // namespace
