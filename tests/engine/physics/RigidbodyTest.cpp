/*
 * Checks how simulated bodies answer to forces, gravity, transform changes and changes to their
 * colliders. A test makes balls or hand-built objects, applies a change, runs fixed steps or a
 * span of time, then reads velocity and position or looks for the shape with physics queries.
 * Forces and reshaped bodies are examined after a fixed step, whereas an impulse must show in the
 * velocity at once. Gravity is off for balls unless a test asks for it, so that other effects can
 * be measured alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class RigidbodyTest : public testing_support::PhysicsScene {
protected:
    // The radius of 0.25 sets the resting heights used below: a ball on a surface at height h has
    // its centre at h + 0.25.
    Rigidbody* Ball(const Vector3& position, float mass = 1, bool gravity = false) {
        GameObject* go = GameObject::Create("Ball");
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        auto* body = go->AddComponent<Rigidbody>();
        body->mass = mass;
        body->useGravity = gravity;
        return body;
    }
    // Exactly one fixed step.
    void FixedStep() { Step(1, Time::fixedDeltaTime()); }
};

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, 10 units along x on a body of mass 2
};

class RigidbodyForceTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyForceTest, EachForceModeChangesTheVelocityByItsOwnRule) {
    // A mass other than 1 is needed to tell apart the modes that divide by mass from those that do
    // not.
    Rigidbody* body = Ball({0, 5, 0}, 2);
    body->AddForce({10, 0, 0}, GetParam().mode);
    FixedStep();
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
    // A force lasts one step; the body then keeps its speed.
    FixedStep();
    // Also shows that no damping slows the body between steps.
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(body->transform()->position().y, 5.0f, 1e-5f);
}

// For 10 units on mass 2 the speeds are 0.1, 0.2, 5 and 10: the first two are scaled by the step
// time, and the first and third are divided by the mass.
INSTANTIATE_TEST_SUITE_P(Modes, RigidbodyForceTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(RigidbodyTest, AnImpulseMovesADynamicBodyAndTheTransformFollows) {
    Rigidbody* body = Ball({0, 5, 0}, 2);
    body->AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-6f);  // seen at once
    StepSeconds(1);
    // The tolerance leaves room for one step more or less, which at speed 2 is 0.04 units.
    EXPECT_NEAR(body->transform()->position().x, 2.0f, 0.05f);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
}

TEST_F(RigidbodyTest, AKinematicBodyIgnoresImpulsesAndGravityAndStaysWhereCodePutsIt) {
    Rigidbody* body = Ball({0, 5, 0});
    body->isKinematic = true;
    // Gravity is switched on here, since Ball leaves it off and the check would otherwise prove
    // nothing about it.
    body->useGravity = true;
    body->AddForce({4, 0, 0}, ForceMode::Impulse);
    body->AddForce({0, 0, 40}, ForceMode::Force);
    StepSeconds(1);
    EXPECT_EQ(body->transform()->position(), Vector3(0, 5, 0));
    EXPECT_EQ(body->velocity(), Vector3::zero);
    // The simulation must not write an old pose back over a position set by code, hence the exact
    // comparison after half a second.
    body->transform()->SetPosition({1, 2, 3});
    StepSeconds(0.5f);
    EXPECT_EQ(body->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(RigidbodyTest, GravityDropsABodyOntoTheFloorWhereItRests) {
    Floor();
    Rigidbody* body = Ball({0, 3, 0}, 1, true);
    StepSeconds(0.3f);
    // Read while the ball is still falling, to separate the fall from the rest checked afterwards.
    EXPECT_LT(body->velocity().y, -2.0f);
    EXPECT_LT(body->transform()->position().y, 3.0f);
    StepSeconds(3);
    EXPECT_NEAR(body->transform()->position().y, 0.25f, 0.03f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, WithoutGravityABodyFloats) {
    Rigidbody* body = Ball({0, 3, 0});
    StepSeconds(1);
    EXPECT_EQ(body->transform()->position(), Vector3(0, 3, 0));
}

TEST_F(RigidbodyTest, MovingTheTransformPlacesTheBodyAndKeepsItsVelocity) {
    Rigidbody* body = Ball({0, 0, 0});
    body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    StepSeconds(0.5f);
    // Sets the position in the middle of the motion. Half a second at speed 1 then leads to 10.5,
    // while a lost velocity would leave the ball at 10 and an ignored placement would leave it
    // near 1.
    body->transform()->SetPosition({10, 0, 0});
    StepSeconds(0.5f);
    EXPECT_NEAR(body->transform()->position().x, 10.5f, 0.05f);
}

TEST_F(RigidbodyTest, BodiesPassThroughTriggersButNotSolidColliders) {
    Floor();
    Box("Zone", {0, 1.5f, 0}, {2, 1, 2})->isTrigger = true;
    Rigidbody* falling = Ball({0, 3, 0}, 1, true);
    Box("Shelf", {3, 1.5f, 0}, {2, 0.2f, 2});
    Rigidbody* stopped = Ball({3, 3, 0}, 1, true);
    StepSeconds(3);
    EXPECT_NEAR(falling->transform()->position().y, 0.25f, 0.03f);
    // The shelf's top is at 1.5 + 0.1 = 1.6, and the ball's radius brings its centre to 1.85.
    EXPECT_NEAR(stopped->transform()->position().y, 1.85f, 0.03f);
}

TEST_F(RigidbodyTest, QueriesFindTheCollidersOfABodyByName) {
    GameObject* go = GameObject::Create("Dumbbell");
    go->transform()->SetPosition({0, 2, 0});
    auto* left = go->AddComponent<SphereCollider>();
    left->center = {-1, 0, 0};
    auto* right = go->AddComponent<SphereCollider>();
    right->center = {1, 0, 0};
    // Without gravity the body keeps its height of 2 during the step, so the heights checked below
    // hold.
    go->AddComponent<Rigidbody>()->useGravity = false;
    FixedStep();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({1, 10, 0}, Vector3::down), hit));
    // Both spheres belong to one body, yet a query has to name the one that was struck.
    EXPECT_EQ(hit.collider.get(), right);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray({-1, 10, 0}, Vector3::down), hit));
    EXPECT_EQ(hit.collider.get(), left);
    // The ray passes through the gap between the two spheres, so the body must not be treated as
    // one filled shape.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), hit));
    EXPECT_TRUE(Physics::CheckSphere({1, 2.6f, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({0, 2, 0}, 0.2f));
    EXPECT_EQ(left->attachedRigidbody(), go->GetComponent<Rigidbody>());
}

TEST_F(RigidbodyTest, RemovingTheBodyOrItsCollidersLeavesTheRestStanding) {
    Rigidbody* body = Ball({0, 2, 0});
    auto* sphere = body->GetComponent<SphereCollider>();
    FixedStep();
    Destroy(body);
    FixedStep();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), hit));
    // Once its body is gone, the sphere has to stay in the world as a collider of its own.
    EXPECT_EQ(hit.collider.get(), sphere);
    EXPECT_EQ(sphere->attachedRigidbody(), nullptr);

    Rigidbody* other = Ball({5, 2, 0});
    FixedStep();
    // The reverse case: the body outlives its only collider.
    Destroy(other->GetComponent<SphereCollider>());
    StepSeconds(0.2f);  // a body without colliders still simulates, and nothing finds it
    EXPECT_FALSE(Physics::Raycast(Ray({5, 10, 0}, Vector3::down), hit));
    // Only the second body is left, as the first was destroyed above.
    EXPECT_EQ(PhysicsWorld::Current()->rigidbodyCount(), 1);
}

TEST_F(RigidbodyTest, ResizingOrTurningOffAPartReshapesTheBody) {
    Rigidbody* body = Ball({0, 2, 0});
    auto* sphere = body->GetComponent<SphereCollider>();
    FixedStep();
    sphere->radius = 1;
    FixedStep();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), hit));
    // Centre 2 plus the new radius of 1.
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    sphere->isTrigger = true;  // a trigger leaves the body's solid shape but is still found by overlaps
    FixedStep();
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), hit));
    // The small sphere is 0.9 from the centre, inside the enlarged radius but far outside the
    // first one of 0.25.
    EXPECT_TRUE(Physics::CheckSphere({0, 2.9f, 0}, 0.05f, Physics::kAllLayers, Physics::Triggers::Collide));
    // Made solid again first, so that being disabled is the only reason left for not finding it.
    sphere->isTrigger = false;
    sphere->SetEnabled(false);
    FixedStep();
    EXPECT_FALSE(Physics::CheckSphere({0, 2.9f, 0}, 0.05f, Physics::kAllLayers, Physics::Triggers::Collide));
    sphere->SetEnabled(true);
    FixedStep();
    EXPECT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), hit));
}

TEST_F(RigidbodyTest, ABodyWithoutSolidCollidersFallsThroughEverything) {
    Floor();
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetPosition({0, 1, 0});
    // Gravity is not set here, so the fall expected below relies on it being on by default.
    bare->AddComponent<Rigidbody>();
    Rigidbody* ball = Ball({3, 1, 0}, 1, true);
    StepSeconds(0.5f);
    // A resting body must begin to fall again once it has lost its shape, not stay where the floor
    // last held it.
    Destroy(ball->GetComponent<SphereCollider>());  // its last part goes while it rests
    StepSeconds(1.5f);
    EXPECT_LT(bare->transform()->position().y, -2.0f);
    EXPECT_LT(ball->transform()->position().y, -2.0f);
}

TEST_F(RigidbodyTest, ZeroMassIsStillADynamicBody) {
    // Bullet takes a mass of zero to mean a static body, so a zero passed on as it is would leave
    // the ball hanging at 3.
    Rigidbody* body = Ball({0, 3, 0}, 0, true);
    StepSeconds(0.5f);
    EXPECT_LT(body->transform()->position().y, 2.0f);
}

}  // namespace
