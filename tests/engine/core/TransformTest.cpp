/*
 * Checks how a transform converts between local and world space, using objects built through the
 * engine fixture. One test places a child under a moved, turned and scaled parent, writes world
 * values and reads back local ones, then changes the parent. The other sets Euler angles and reads
 * them back in the 0 to 360 range. Steps in the first test build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using TransformTest = testing_support::EngineTest;

// Compares component by component with a tolerance, because the rotations leave small float errors
// that exact equality would reject.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, WorldAndLocalUnderRotatedScaledParents) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({1, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about y takes +z to +x; scale 2 doubles the offset.
    ExpectNear(child->transform()->position(), {3, 0, 0});
    // Setting a world position solves for the local one: subtracting the parent's (1, 0, 0) leaves
    // (0, 4, 0), the turn about y does not affect it, and dividing by scale 2 gives (0, 2, 0).
    child->transform()->SetPosition({1, 4, 0});
    ExpectNear(child->transform()->localPosition(), {0, 2, 0});
    ExpectNear(parent->transform()->InverseTransformPoint(parent->transform()->TransformPoint({0.3f, -2, 5})), {0.3f, -2, 5});
    // An identity world rotation has to cancel the parent's 90 degrees, so the local angle is -90,
    // which reads back as 270.
    child->transform()->SetRotation(Quaternion::identity);
    ExpectNear(child->transform()->localEulerAngles(), {0, 270, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});

    // Re-parenting keeps the world placement.
    auto* other = GameObject::Create("o");
    // The new parent is moved but neither turned nor scaled, so the child's local values must
    // change for its world position and scale of 2 to survive.
    other->transform()->SetLocalPosition({-5, 1, 2});
    const Vector3 before = child->transform()->position();
    child->transform()->SetParent(other->transform());
    ExpectNear(child->transform()->position(), before);
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, EulerRoundTripNormalisedInto0To360) {
    auto* go = GameObject::Create("g");
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 359.5f, 0}, {45, 180, 270}, {350, 10, 5}, {0, 0, 0}};
    for (const Vector3& e : cases) {
        go->transform()->SetLocalEulerAngles(e);
        const Vector3 back = go->transform()->localEulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Compared as a difference of angles, since -10 goes in and 350 comes out for the same
        // direction.
        EXPECT_NEAR(Mathf::DeltaAngle(back.x, e.x), 0, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(back.y, e.y), 0, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(back.z, e.z), 0, 1e-3f);
    }
}

}  // namespace
