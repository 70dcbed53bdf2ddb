#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsTest : public testing_support::EngineTest {
protected:
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    static Ray Down(float x, float z) { return Ray({x, 10, z}, Vector3::down); }
};

TEST_F(PhysicsTest, RayFindsTheNearestBoxWithPointNormalAndDistance) {
    BoxCollider* floor = Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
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
    EXPECT_FALSE(Physics::Raycast(Down(3, 0), hit));
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit, 9.5f));
    EXPECT_TRUE(Physics::Raycast(Down(0, 0), hit, 10.5f));
    EXPECT_FALSE(hit.collider.get() == nullptr);
}

TEST_F(PhysicsTest, LayerMasksAndTheIgnoreRaycastLayerSelectWhatRaysSee) {
    Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4}, 0);
    BoxCollider* high = Box("Ignored", {0, 2, 0}, {1, 0.1f, 1}, Physics::kIgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);  // the default mask skips layer 2
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.collider.get(), high);
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit, Physics::kInfinity, 1 << 5));
}

TEST_F(PhysicsTest, MovedScaledDisabledAndDestroyedCollidersAreSeenAtOnce) {
    BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    RaycastHit hit;
    box->transform()->SetPosition({5, 0, 0});
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    ASSERT_TRUE(Physics::Raycast(Down(5, 0), hit));
    box->transform()->SetLocalScale({1, 4, 1});
    ASSERT_TRUE(Physics::Raycast(Down(5, 0), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Down(5, 0), hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Down(5, 0), hit));
    Destroy(box->gameObject());
    EXPECT_FALSE(Physics::Raycast(Down(5, 0), hit));
    EXPECT_EQ(PhysicsWorld::Current()->colliderCount(), 0);
}

TEST_F(PhysicsTest, TriggersLetRaysThroughAndCountForOverlapsOnlyWhenAsked) {
    Box("Floor", {0, -0.05f, 0}, {4, 0.1f, 4});
    BoxCollider* zone = Box("Zone", {0, 1, 0}, {1, 1, 1});
    zone->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_FALSE(Physics::CheckBox({0, 1, 0}, {0.1f, 0.1f, 0.1f}));
    EXPECT_TRUE(Physics::CheckBox({0, 1, 0}, {0.1f, 0.1f, 0.1f}, Physics::kAllLayers, Physics::Triggers::Collide));
}

TEST_F(PhysicsTest, BoxOverlapNeedsTouchingNotNearness) {
    Box("Wall", {0, 1, 0}, {0.2f, 2, 4});
    EXPECT_TRUE(Physics::CheckBox({0.15f, 1, 0}, {0.1f, 0.1f, 0.1f}));
    EXPECT_FALSE(Physics::CheckBox({0.25f, 1, 0}, {0.1f, 0.1f, 0.1f}));
}

TEST_F(PhysicsTest, ZeroSizedBoxIsNoShapeAndAThinFloorStillStopsRays) {
    Box("Nothing", {0, 0, 0}, {0, 1, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    Box("Thin", {0, 0, 0}, {4, 0.01f, 4});
    ASSERT_TRUE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.005f, 1e-3f);
}

TEST_F(PhysicsTest, QueriesWithoutAnyColliderFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Down(0, 0), hit));
    EXPECT_FALSE(Physics::CheckBox({0, 0, 0}, {1, 1, 1}));
}

}  // namespace
