/*
 * Moves a capsule character through small box worlds and checks where its feet stop, which
 * collision flags Move returns and what the hit event carries. A test builds its boxes, places the
 * character, then usually settles it, because a new character is not grounded and climbing a step
 * needs ground contact. It then makes small moves whose sum either exceeds the free space or leads
 * to a known end point, so the expected positions follow from box faces, radius and skin. The
 * later tests drive the character from frame callbacks to check velocity, copying and repeatable
 * results.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/EngineServices.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

class CharacterControllerTest : public testing_support::PhysicsScene {};

// The gap the controller keeps between its capsule and what it rests on or runs into. Nothing here
// sets it on the controller, so it has to match the controller's own default, or the rest heights
// and wall gaps below fail.
constexpr float kSkin = 0.08f;

TEST_F(CharacterControllerTest, FallsOntoTheFloorAndStandsGroundedASkinAboveIt) {
    Floor();
    CharacterController* c = Character({0, 1.5f, 0});
    EXPECT_FALSE(c->isGrounded());
    c->Move({0, -0.5f, 0});
    EXPECT_FALSE(c->isGrounded());
    EXPECT_NEAR(Feet(c).y, 1.0f, 1e-4f);
    Settle(c);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(Feet(c).y, kSkin, 0.01f);
    // Compared for equality, so pressing down at rest must report the floor alone, with no side
    // contact mixed in.
    EXPECT_EQ(c->Move({0, -0.05f, 0}), CollisionFlags::Below);
    EXPECT_NEAR(Feet(c).y, kSkin, 0.01f);
    // Moving up leaves the ground.
    c->Move({0, 0.2f, 0});
    EXPECT_FALSE(c->isGrounded());
}

TEST_F(CharacterControllerTest, SlidesAlongAWallInsteadOfStopping) {
    Floor();
    BoxCollider* wall = Box("Wall", {2.1f, 1.5f, 0}, {0.2f, 3, 20});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    bool sides = false;
    // Forty moves ask for 4.0 along x and z, while the wall's face at x = 2.0 leaves room for only
    // about 1.4 in x. The flags are gathered over the whole loop, so one move that reports the
    // wall is enough.
    for (int i = 0; i < 40; ++i) sides |= HasAny(c->Move({0.1f, -0.02f, 0.1f}), CollisionFlags::Sides);
    EXPECT_TRUE(sides);
    const float wallFace = wall->transform()->position().x - 0.1f;
    EXPECT_LE(Feet(c).x + c->radius, wallFace);
    EXPECT_GT(Feet(c).x + c->radius, wallFace - kSkin - 0.02f);
    EXPECT_GT(Feet(c).z, 3.8f);  // the slide keeps the whole move along the wall
    EXPECT_TRUE(c->isGrounded());
}

TEST_F(CharacterControllerTest, StopsInACornerWithoutPassingEitherWall) {
    Floor();
    Box("WallX", {2.1f, 1.5f, 0}, {0.2f, 3, 20});
    Box("WallZ", {0, 1.5f, 2.1f}, {20, 3, 0.2f});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    // Asks for 6.0 in x and 4.2 in z, well past both faces at 2.0, so the character goes on
    // pushing into the corner after it has stopped. With a radius of 0.5 the feet may end between
    // 1.4 and 1.5 on both axes.
    for (int i = 0; i < 60; ++i) c->Move({0.1f, -0.02f, 0.07f});
    EXPECT_LE(Feet(c).x, 2.0f - 0.5f);
    EXPECT_LE(Feet(c).z, 2.0f - 0.5f);
    EXPECT_GT(Feet(c).x, 2.0f - 0.5f - kSkin - 0.02f);
    EXPECT_GT(Feet(c).z, 2.0f - 0.5f - kSkin - 0.02f);
}

struct StepCase {
    float height;
    bool climbs;
};

class CharacterStepTest : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStepTest, StepsUpToTheStepOffsetButNotAWall) {
    const StepCase step = GetParam();
    Floor();
    // Centred at half its height, the box stands on the floor, and it spans z = 1.5 to 5.5.
    Box("Step", {0, step.height / 2, 3.5f}, {4, step.height, 4});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    // Sixty moves add up to z = 3.0, which is on top of the box. The climbing cases expect that
    // full distance, so stepping up must not cost any forward travel.
    for (int i = 0; i < 60; ++i) c->Move({0, -0.05f, 0.05f});
    if (step.climbs) {
        EXPECT_NEAR(Feet(c).y, step.height + kSkin, 0.02f);
        EXPECT_NEAR(Feet(c).z, 3.0f, 0.01f);
    } else {
        EXPECT_NEAR(Feet(c).y, kSkin, 0.02f);
        EXPECT_LE(Feet(c).z, 1.5f - c->radius);
        EXPECT_GT(Feet(c).z, 1.5f - c->radius - kSkin - 0.02f);
    }
    EXPECT_TRUE(c->isGrounded());
}

// The heights lie on both sides of the controller's default step offset: 0.3 must still be climbed
// and 0.5 must not.
INSTANTIATE_TEST_SUITE_P(Heights, CharacterStepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.3f, true},
                                           StepCase{0.5f, false}, StepCase{1.0f, false}, StepCase{3.0f, false}));

TEST_F(CharacterControllerTest, NoStepUpWhileInTheAir) {
    Floor();
    // At 0.2 this step is lower than the 0.3 a grounded character climbs, so only the missing
    // ground contact can keep the character off it.
    Box("Step", {0, 0.1f, 3.5f}, {4, 0.2f, 4});
    CharacterController* c = Character({0, 0, 0});
    // Never grounded: the moves go straight sideways, so the step's face stops it.
    for (int i = 0; i < 60; ++i) c->Move({0, 0, 0.05f});
    EXPECT_FALSE(c->isGrounded());
    EXPECT_EQ(Feet(c).y, 0.0f);
    // With the feet at y = 0 the lower sphere's centre is 0.5 up. At the edge's height of 0.2 the
    // sphere reaches sqrt(0.25 - 0.09) = 0.4 forward, so it would touch at z = 1.1, inside the
    // 1.15 allowed.
    EXPECT_LT(Feet(c).z, 1.5f - 0.35f);  // the round bottom meets the edge a little past the capsule's front
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class CharacterSlopeTest : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(CharacterSlopeTest, ClimbsSlopesUpToTheLimitOnly) {
    const SlopeCase slope = GetParam();
    Floor();
    // A long plank tilted about x so that it rises towards +z, its foot sunk into the floor near z = 2.
    const float a = slope.degrees * Mathf::Deg2Rad;
    const float length = 6;
    // The centre lies half a length up the slope from the foot, which puts the low end's middle at
    // y = -0.1, z = 2 and its upper edge just below the floor, so there is no lip to step over. At
    // 20 degrees the centre is at y = 0.93, z = 4.82.
    Box("Ramp", {0, length / 2 * std::sin(a) - 0.1f, 2 + length / 2 * std::cos(a)}, {4, 0.2f, length}, {-slope.degrees, 0, 0});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    for (int i = 0; i < 80; ++i) c->Move({0, -0.05f, 0.05f});
    if (slope.climbs) {
        // The gentlest climbing case sets this bound: at 20 degrees the ramp is about 2 * tan(20)
        // = 0.73 high at z = 4, where the eighty moves lead.
        EXPECT_GT(Feet(c).y, 0.6f);
        EXPECT_TRUE(c->isGrounded());
    } else {
        // Leaves room for the round bottom to ride a little way up the foot of the ramp without
        // counting that as a climb.
        EXPECT_LT(Feet(c).y, 0.35f);
        EXPECT_LT(Feet(c).z, 2.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, CharacterSlopeTest,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{40, true}, SlopeCase{50, false},
                                           SlopeCase{70, false}));

class CharacterLedgeTest : public CharacterControllerTest, public ::testing::WithParamInterface<float> {};

TEST_P(CharacterLedgeTest, WalksOffAnEdgeAndLandsOnTheFloorBelow) {
    const float drop = GetParam();
    // A platform the character starts on, its far edge at z = 1, the floor `drop` below it.
    Box("Low", {0, -drop - 0.5f, 0}, {20, 1, 20});
    Box("Platform", {0, -0.5f, -4}, {4, 1, 10});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    int airborne = 0;
    // The centre passes the edge at z = 1 after 20 moves. Falling 0.1 a move, the deepest drop of
    // 2.0 takes about 20 more, so 60 moves leave time to land before the final checks.
    for (int i = 0; i < 60; ++i) {
        c->Move({0, -0.1f, 0.05f});
        airborne += c->isGrounded() ? 0 : 1;
    }
    // No snapping down: off an edge higher than the round bottom covers, the character is in the
    // air until its fall reaches the floor (as in the engines the game was made for).
    if (drop >= 0.5f) {
        EXPECT_GE(airborne, 2);
    }
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(Feet(c).y, -drop + kSkin, 0.02f);
    // Sixty moves of 0.05: neither the edge nor the fall may take away forward distance.
    EXPECT_NEAR(Feet(c).z, 3.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Drops, CharacterLedgeTest, ::testing::Values(0.1f, 0.25f, 0.6f, 2.0f));

TEST_F(CharacterControllerTest, AHeadAgainstACeilingFlagsAboveAndStops) {
    Floor();
    BoxCollider* ceiling = Box("Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    std::vector<ControllerColliderHit> hits;
    // Added after Settle, so the floor contacts from settling are not recorded and the first hit
    // can be the ceiling.
    c->onControllerColliderHit.AddListener([&](const ControllerColliderHit& hit) { hits.push_back(hit); });
    // The head starts near 2.08 and the ceiling's underside is at 2.5, so only about 0.34 of this
    // move is free.
    const CollisionFlags flags = c->Move({0, 1, 0});
    EXPECT_TRUE(HasAny(flags, CollisionFlags::Above));
    EXPECT_FALSE(c->isGrounded());
    EXPECT_NEAR(Feet(c).y + 2, 2.5f - kSkin, 0.01f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().collider, ceiling);
    EXPECT_NEAR(hits.front().moveDirection.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hits.front().normal.y, -1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, ScaledCharactersGetAScaledCapsule) {
    Floor();
    Box("Wall", {0, 1.5f, 3.1f}, {20, 3, 0.2f});
    CharacterController* c = Character({0, 0.5f, 0});
    c->transform()->SetLocalScale({2, 2, 2});
    Settle(c);
    // If the centre stayed at 1 while the capsule doubled, its bottom would hang 1 below the pivot
    // and the feet would rest near 1.08.
    EXPECT_NEAR(Feet(c).y, kSkin, 0.01f);  // the centre scales with the capsule
    for (int i = 0; i < 40; ++i) c->Move({0, -0.05f, 0.1f});
    // The radius field keeps its unscaled value, hence the factor 2, while the skin does not grow:
    // 3 - 2 * 0.5 - 0.08 = 1.92.
    EXPECT_NEAR(Feet(c).z, 3 - 2 * c->radius - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, HitEventsCarryTheColliderAndThePartOfTheMoveThatMetIt) {
    BoxCollider* floor = Floor();
    BoxCollider* wall = Box("Wall", {0, 1.5f, 2.1f}, {20, 3, 0.2f});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    std::vector<ControllerColliderHit> hits;
    c->onControllerColliderHit.AddListener([&](const ControllerColliderHit& hit) { hits.push_back(hit); });
    for (int i = 0; i < 30; ++i) c->Move({0, -0.05f, 0.1f});
    const ControllerColliderHit* wallHit = nullptr;
    const ControllerColliderHit* floorHit = nullptr;
    // The two pointers end on the last matching hit. They point into the vector, so no further
    // Move may run while they are in use, as a new hit could reallocate it.
    for (const auto& hit : hits) {
        EXPECT_EQ(hit.controller, c);
        EXPECT_EQ(hit.gameObject, hit.collider->gameObject());
        EXPECT_EQ(hit.rigidbody, nullptr);
        if (hit.collider == wall) wallHit = &hit;
        if (hit.collider == floor) floorHit = &hit;
    }
    ASSERT_NE(wallHit, nullptr);
    // The slanted move (0, -0.05, 0.1) is reported by its parts: the wall's hit carries straight
    // +z and the floor's straight down, both as unit directions.
    EXPECT_NEAR(wallHit->moveDirection.z, 1.0f, 1e-3f);
    EXPECT_NEAR(wallHit->moveDirection.y, 0.0f, 1e-3f);
    EXPECT_NEAR(wallHit->normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(wallHit->point.z, 2.0f, 0.01f);
    ASSERT_NE(floorHit, nullptr);
    EXPECT_NEAR(floorHit->moveDirection.y, -1.0f, 1e-3f);
    EXPECT_NEAR(floorHit->normal.y, 1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, HitOnALooseBodyNamesItsRigidbodyAndCollider) {
    Floor();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 0.5f, 2});
    auto* box = crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    std::vector<ControllerColliderHit> hits;
    c->onControllerColliderHit.AddListener([&](const ControllerColliderHit& hit) { hits.push_back(hit); });
    // Only Move is called and no frame is stepped, so the loose crate is not simulated and its
    // near face is expected to stay at z = 1.5.
    for (int i = 0; i < 20; ++i) c->Move({0, 0, 0.1f});
    bool found = false;
    for (const auto& hit : hits)
        if (hit.collider == box) {
            found = true;
            EXPECT_EQ(hit.rigidbody, body);
            EXPECT_EQ(hit.gameObject, crate);
        }
    // Without this the loop above would pass even if the crate had never been reported.
    EXPECT_TRUE(found);
    EXPECT_LE(Feet(c).z, 1.5f - c->radius);
}

TEST_F(CharacterControllerTest, AListenerMayDestroyWhatWasHitOrTheController) {
    Floor();
    BoxCollider* wall = Box("Wall", {0, 1.5f, 1.1f}, {20, 3, 0.2f});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    int calls = 0;
    c->onControllerColliderHit.AddListener([&](const ControllerColliderHit& hit) {
        ++calls;
        // Destroys the controller's own object from inside its Move call, so Move has to cope with
        // that when the listener returns.
        if (hit.collider == wall) Destroy(c->gameObject());
    });
    c->Move({0, -0.05f, 1.0f});
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(c->IsDestroyed());
}

TEST_F(CharacterControllerTest, NeverMeetsItselfOrCollidersOnItsOwnObject) {
    Floor();
    CharacterController* c = Character({0, 0, 0});
    // A collider carried by the character, in the way of its move.
    GameObject* carried = GameObject::Create("Carried");
    carried->transform()->SetParent(c->transform());
    // The box spans z = 0.55 to 1.05, just ahead of the capsule's front at 0.5, so the move of 1
    // would stop almost at once if it counted as an obstacle.
    carried->transform()->SetLocalPosition({0, 1, 0.8f});
    carried->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    c->gameObject()->AddComponent<SphereCollider>()->center = {0, 1, 0};
    Settle(c);
    std::vector<ControllerColliderHit> hits;
    c->onControllerColliderHit.AddListener([&](const ControllerColliderHit& hit) { hits.push_back(hit); });
    c->Move({0, -0.05f, 1});
    EXPECT_NEAR(Feet(c).z, 1.0f, 1e-3f);
    for (const auto& hit : hits) EXPECT_EQ(hit.collider->name(), "Floor");
}

TEST_F(CharacterControllerTest, TriggersLetTheControllerThrough) {
    Floor();
    // Fills z = 1.5 to 2.5 across the path; a solid box here would end the walk long before z =
    // 3.9.
    Box("Zone", {0, 1, 2}, {4, 2, 1})->isTrigger = true;
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    for (int i = 0; i < 40; ++i) c->Move({0, -0.05f, 0.1f});
    EXPECT_GT(Feet(c).z, 3.9f);
}

TEST_F(CharacterControllerTest, StepsOutOfABoxItWasPlacedIn) {
    Floor();
    Box("Pillar", {0.6f, 1, 0}, {0.4f, 2, 0.4f});
    CharacterController* c = Character({0, 0.2f, 0});
    // The pillar's near face is at x = 0.4 and the capsule reaches 0.5, an overlap of 0.1. The
    // move has no sideways part, so a change in x can only come from pushing the capsule out.
    c->Move({0, -0.05f, 0});
    const float gap = 0.6f - 0.2f - (Feet(c).x + c->radius);
    EXPECT_GE(gap, -1e-3f);
    EXPECT_LT(gap, 0.1f);
}

TEST_F(CharacterControllerTest, TinyMovesAndDisabledControllersDoNotMove) {
    Floor();
    CharacterController* c = Character({0, 0.5f, 0});
    // Too short for the controller to act on: the position must stay exactly the same, and even
    // the fall is not started.
    EXPECT_EQ(c->Move({0, 0, 0.0005f}), CollisionFlags::None);
    EXPECT_EQ(Feet(c), Vector3(0, 0.5f, 0));
    c->SetEnabled(false);
    EXPECT_EQ(c->Move({0, 0, 1}), CollisionFlags::None);
    EXPECT_EQ(Feet(c), Vector3(0, 0.5f, 0));
    // Enabled again so that the next two moves are refused for their values and not because the
    // controller is off.
    c->SetEnabled(true);
    EXPECT_EQ(c->Move({std::nanf(""), 0, 1}), CollisionFlags::None);
    EXPECT_EQ(c->Move({0, -std::numeric_limits<float>::infinity(), 0}), CollisionFlags::None);
    EXPECT_EQ(Feet(c), Vector3(0, 0.5f, 0));
    EXPECT_TRUE(log().Contains("not a number"));
}

TEST_F(CharacterControllerTest, OtherControllersAndQueriesMeetTheCapsule) {
    Floor();
    CharacterController* a = Character({0, 0, 2}, "A");
    CharacterController* b = Character({0, 0, 0}, "B");
    Settle(a);
    Settle(b);
    for (int i = 0; i < 20; ++i) b->Move({0, -0.05f, 0.1f});
    // Two capsules of radius 0.5 cannot have their centres closer than 1.0, though the moves ask B
    // to go all the way to A.
    EXPECT_LE(Feet(b).z, 2 - 2 * b->radius);
    EXPECT_TRUE(Physics::CheckSphere(Feet(a) + Vector3(0, 1, 0), 0.1f));
    RaycastHit hit;
    // Comes from z = 10 towards -z and meets A's far side at 2 + 0.5, so queries see the bare
    // radius without the skin. The collider it returns is the controller itself.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 10}, Vector3::back), hit));
    EXPECT_EQ(hit.collider.get(), a);
    EXPECT_NEAR(hit.point.z, 2.5f, 0.01f);
}

// Moves the character by a fixed speed each frame, as walking code does.
class Walker : public Cloneable<Walker> {
public:
    Vector3 speed;
    // The steady -2 presses the character onto the floor so that it stays grounded while it walks.
    void Update() override { GetComponent<CharacterController>()->Move((speed + Vector3(0, -2, 0)) * Time::deltaTime()); }
};

// The same, in the fixed step.
class FixedWalker : public Cloneable<FixedWalker> {
public:
    Vector3 speed;
    void FixedUpdate() override {
        GetComponent<CharacterController>()->Move((speed + Vector3(0, -2, 0)) * Time::fixedDeltaTime());
    }
};

TEST_F(CharacterControllerTest, VelocityInTheFixedStepIsOverTheFixedTime) {
    Floor();
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    c->gameObject()->AddComponent<FixedWalker>()->speed = {1, 0, 0};
    Step(10, 1.0f / 30);  // frames longer than the fixed step: two fixed steps each
    // With two fixed steps to a frame, dividing one fixed move by the frame's time would give 0.5
    // here.
    EXPECT_NEAR(c->velocity().x, 1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, VelocityIsTheLastMoveOverItsFrameTime) {
    Floor();
    Box("Wall", {0, 1.5f, 3.1f}, {20, 3, 0.2f});
    CharacterController* c = Character({0, 0, 0});
    Settle(c);
    c->gameObject()->AddComponent<Walker>()->speed = {0, 0, 1.5f};
    Step(10);
    EXPECT_NEAR(c->velocity().z, 1.5f, 1e-3f);
    EXPECT_NEAR(c->velocity().y, 0.0f, 1e-3f);  // pressed into the floor, not moved by it
    // Three seconds at 1.5 ask for 4.5, more than the way to the wall at z = 3, so the last move
    // is fully blocked.
    StepSeconds(3);
    EXPECT_NEAR(c->velocity().z, 0.0f, 1e-3f);  // against the wall
}

TEST_F(CharacterControllerTest, ACopyKeepsTheSettingsButStartsUnmoved) {
    Floor();
    CharacterController* c = Character({0, 0, 0});
    c->stepOffset = 0.2f;
    Settle(c);
    c->gameObject()->AddComponent<Walker>()->speed = {1, 0, 0};
    Step(3);
    // The original must be grounded and moving first, or the checks that the copy is neither would
    // prove nothing.
    ASSERT_TRUE(c->isGrounded());
    ASSERT_NE(c->velocity(), Vector3::zero);
    GameObject* copy = Instantiate(c->gameObject(), nullptr);
    auto* twin = copy->GetComponent<CharacterController>();
    EXPECT_EQ(twin->stepOffset, 0.2f);
    EXPECT_EQ(twin->center, Vector3(0, 1, 0));
    EXPECT_FALSE(twin->isGrounded());
    EXPECT_EQ(twin->velocity(), Vector3::zero);
}

// Moves the character round a circle, a little further each frame.
class Circler : public Cloneable<Circler> {
public:
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime();
        // The direction turns by one radian a second at speed 3, so an unhindered path is a circle
        // of radius 3. The starting phase sets where on it a character begins.
        GetComponent<CharacterController>()->Move(Vector3(std::cos(phase) * 3, -2, std::sin(phase) * 3) * Time::deltaTime());
    }
};

TEST_F(CharacterControllerTest, TheSameMovesGiveTheSameResultsEveryRun) {
    // Each run in an application of its own, so its physics world starts from nothing.
    auto run = [this] {
        Application app;
        engine::AddEngineServices(app);
        Floor();
        Box("Wall", {1.5f, 1.5f, 0}, {0.2f, 3, 6}, {0, 20, 0});
        Box("Step", {-1, 0.1f, 2}, {1, 0.2f, 1});
        std::vector<Transform*> moving;
        for (int i = 0; i < 3; ++i) {
            CharacterController* c = Character({-1.0f + i, 0, -1.0f}, "W" + std::to_string(i));
            c->gameObject()->AddComponent<Circler>()->phase = static_cast<float>(i) * 2;
            moving.push_back(c->transform());
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* crate = GameObject::Create("Crate");
            crate->transform()->SetPosition({0.3f * i, 1.0f + i, 0.5f});
            crate->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
            crate->AddComponent<Rigidbody>();
            moving.push_back(crate->transform());
        }
        std::vector<Vector3> trail;
        for (int frame = 0; frame < 180; ++frame) {
            app.Step(1.0f / 60.0f);
            // Adds six positions a frame, the three characters and then the crates, in a fixed
            // order. Only positions leave the lambda, because the transforms belong to objects of
            // this run's application.
            for (Transform* t : moving) trail.push_back(t->position());
        }
        return trail;
    };
    const std::vector<Vector3> first = run();
    const std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact comparison of 180 * 6 = 1080 positions: a difference in the last bit of one float
    // fails the test.
    EXPECT_TRUE(first == second);
    // Six from the end is the first character in the last frame, compared with the same character
    // in the first frame.
    EXPECT_NE(first.front(), first[first.size() - 6]);  // and things did move
}

}  // namespace
