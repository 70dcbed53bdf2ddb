/*
 * Checks rays and overlap queries against boxes, spheres and capsules whose surfaces can be worked
 * out by hand. Tests place colliders, then query at once: no frame is stepped, so a change to a
 * transform, size or enabled state has to reach the physics world by the time of the next query.
 * Expected values follow from centre, size and scale, and the layer mask and trigger setting
 * decide which colliders a query may report.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsTest : public testing_support::EngineTest {
protected:
    // The position is the box's centre, so its top is at y plus half the height. The size is set
    // after the component is added, so queries must use the later value.
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    // Starts at y = 10, so a surface at height h is met at distance 10 - h.
    static Ray Down(float x, float z) { return Ray({x, 10, z}, Vector3::down); }
};

TEST_F(PhysicsTest, RayFindsTheNearestBoxWithPointNormalAndDistance) {
    BoxCollider* floor = Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
    // Covers x from 0.5 to 1.5 with its top at 1. The ray at x = 0 passes beside it, while the one
    // at x = 1 has both boxes in line and must report the nearer.
    BoxCollider* table = Box("Table", {1, 0.5f, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_EQ(hit.collider.get(), floor);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Down(1, 0), hit));
    EXPECT_EQ(hit.collider.get(), table);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, RayMissesPastItsLengthAndBesideTheBoxes) {
    Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
    RaycastHit hit;
    // The floor ends at x = 2.
    EXPECT_FALSE(Physics::Raycast(Down(3, 0), hit));
    // The floor is exactly 10 away, so 9.5 falls short and 10.5 reaches.
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit, 9.5f));
    EXPECT_TRUE(Physics::Raycast(Down(0, 0), hit, 10.5f));
    EXPECT_FALSE(hit.collider.get() == nullptr);
}

TEST_F(PhysicsTest, LayerMasksAndTheIgnoreRaycastLayerSelectWhatRaysSee) {
    Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4}, 0);
    // Hangs between the start of the ray and the floor, so a ray that sees it must stop there
    // first.
    BoxCollider* high = Box("Ignored", {0, 2, 0}, {1, 0.1f, 1}, Physics::kIgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);  // the default mask skips layer 2
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.collider.get(), high);
    // A mask has one bit per layer. This one selects layer 5 alone, where neither box is.
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit, Physics::kInfinity, 1 << 5));
}

TEST_F(PhysicsTest, MovedScaledDisabledAndDestroyedCollidersAreSeenAtOnce) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    box->transform()->SetPosition({5, 0, 0});
    // The old place must be empty as well, not just the new one filled.
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    ASSERT_TRUE(Physics::Raycast(Down(5, 0), hit));
    box->transform()->SetLocalScale({1, 4, 1});
    ASSERT_TRUE(Physics::Raycast(Down(5, 0), hit));
    // A unit cube scaled by 4 in y reaches 2 above its centre.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Down(5, 0), hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Down(5, 0), hit));
    Destroy(box->gameObject());
    EXPECT_FALSE(Physics::Raycast(Down(5, 0), hit));
    // The count drops right after Destroy, without waiting for the end of a frame.
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0);
}

TEST_F(PhysicsTest, TriggersLetRaysThroughAndCountForOverlapsOnlyWhenAsked) {
    Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
    BoxCollider* zone = Box("Zone", {0, 1, 0}, {1, 1, 1});
    zone->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // The queried box lies wholly inside the zone, so only the trigger setting separates this
    // result from the next.
    EXPECT_FALSE(Physics::CheckBox({0, 1, 0}, {0.1f, 0.1f, 0.1f}));
    EXPECT_TRUE(Physics::CheckBox({0, 1, 0}, {0.1f, 0.1f, 0.1f}, Physics::kAllLayers, Physics::Triggers::Collide));
}

TEST_F(PhysicsTest, BoxOverlapNeedsTouchingNotNearness) {
    Box("Wall", {0, 1, 0}, {0.2f, 2, 4});
    // The wall's side is at x = 0.1. With 0.1 as half size the first box starts at 0.05 and
    // overlaps, while the second starts at 0.15 and misses by 0.05.
    EXPECT_TRUE(Physics::CheckBox({0.15f, 1, 0}, {0.1f, 0.1f, 0.1f}));
    EXPECT_FALSE(Physics::CheckBox({0.25f, 1, 0}, {0.1f, 0.1f, 0.1f}));
}

TEST_F(PhysicsTest, ZeroSizedBoxIsNoShapeAndAThinFloorStillStopsRays) {
    // One zero side is enough to leave the collider without a shape, even though the other two
    // sides are 1.
    Box("Nothing", {0, 0, 0}, {0, 1, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    Box("Thin", {0, 0, 0}, {4, 0.01f, 4});
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    // The top is half of 0.01 above the centre. The tolerance is small enough to catch any padding
    // around the shape.
    EXPECT_NEAR(hit.point.y, 0.005f, 1e-3f);
}

TEST_F(PhysicsTest, QueriesWithoutAnyColliderFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {1, 1, 1}));
}

TEST_F(PhysicsTest, SpheresGrowWithTheLargestScaleAndKeepTheirCentre) {
    GameObject* go = GameObject::Create("Ball");
    go->transform()->SetPosition({0, 1, 0});
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->center = {0, 1, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_EQ(hit.collider.get(), sphere);
    // Object at 1, centre 1 above it, radius 0.5: the top is at 2.5.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    go->transform()->SetLocalScale({1, 2, 3});
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    // The centre is moved by the y scale to 1 + 2 = 3, while the radius takes the largest scale,
    // 3, and becomes 1.5.
    EXPECT_NEAR(hit.point.y, 1 + 2 + 1.5f, 1e-3f);  // the centre scales too
    sphere->radius = 0;
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
}

struct CapsuleCase {
    // The axis the capsule lies along: 0 is x, 1 is y and 2 is z.
    int direction;
    // The whole length, round ends included.
    float height;
    Vector3 rayStart;  // a ray towards the centre from this side
    float expectedDistance;
};

class CapsuleShapeTest : public PhysicsTest, public ::testing::WithParamInterface<CapsuleCase> {};

TEST_P(CapsuleShapeTest, TheCapsuleLiesAlongItsAxisWithRoundEndsInsideItsHeight) {
    const CapsuleCase c = GetParam();
    GameObject* go = GameObject::Create("Capsule");
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = c.height;
    capsule->direction = c.direction;
    RaycastHit hit;
    // The object stays at the origin, so turning the start point round gives a ray through the
    // capsule's centre.
    ASSERT_TRUE(Physics::Raycast(Ray(c.rayStart, (Vector3::zero - c.rayStart).Normalized()), hit));
    // Bullet's ray against round shapes is exact to a few millimetres.
    EXPECT_NEAR(hit.distance, c.expectedDistance, 3e-3f);
}

// Along the axis the ray stops half the height short of the centre, across it one radius short: 10
// - 1.5 and 10 - 0.5 for height 3. With height 0.5 the two ends already need 1, so the radius
// decides and the distance is 9.5, not 9.75.
INSTANTIATE_TEST_SUITE_P(Axes, CapsuleShapeTest,
                         ::testing::Values(CapsuleCase{1, 3, {0, 10, 0}, 10 - 1.5f}, CapsuleCase{1, 3, {10, 0, 0}, 9.5f},
                                           CapsuleCase{0, 3, {10, 0, 0}, 10 - 1.5f}, CapsuleCase{0, 3, {0, 10, 0}, 9.5f},
                                           CapsuleCase{2, 4, {0, 0, -10}, 10 - 2.0f},
                                           // shorter than its two ends: a sphere
                                           CapsuleCase{1, 0.5f, {0, 10, 0}, 9.5f}));

TEST_F(PhysicsTest, CheckSphereTouchesShapesAndSkipsTriggersUnlessAsked) {
    Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
    BoxCollider* zone = Box("Zone", {0, 2, 0}, {1, 1, 1});
    zone->isTrigger = true;
    // The sphere's lowest point is at 0.2 - 0.28 = -0.08, inside the floor. Raised to 0.3 it stops
    // 0.02 above it.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.2f, 0}, 0.28f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.3f, 0}, 0.28f));
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 0}, 0.2f, Physics::kAllLayers, Physics::Triggers::Ignore));
    EXPECT_TRUE(Physics::CheckSphere({0, 2, 0}, 0.2f, Physics::kAllLayers, Physics::Triggers::Collide));
    // The mask selects layer 3 alone, so the floor on layer 0 does not count although the sphere
    // touches it.
    EXPECT_FALSE(Physics::CheckSphere({0, 0.2f, 0}, 0.28f, 1 << 3));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.2f, 0}, 0));
}

}  // namespace
