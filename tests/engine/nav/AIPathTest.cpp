/*
 * Checks a component that walks its object along a list of points, first by moving the transform
 * directly and then through a character controller among box colliders. Each test hands over a
 * path, steps the engine by fixed frames and compares position, facing, velocity and the arrival
 * flag with distances worked out from speed and time. The number of frames is part of each
 * expectation, so changing the frame length, the speed or the stopping distance means working out
 * the figures again.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/AIPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "tests/support/EngineFixture.h"

using engine::AIPath;
using engine::Path;
using engine::Quaternion;
using engine::Vector3;

namespace {

// At the 1.5 m/s these tests expect by default, one frame covers 0.03 m.
constexpr float kFrame = 0.02f;

class AIPathTest : public testing_support::EngineTest {
protected:
    AIPathTest() {
        walker = engine::GameObject::Create("Walker")->AddComponent<AIPath>();
        // The walker stops this far short of the last point, which the expected end positions
        // allow for.
        walker->endReachedDistance = 0.2f;
    }
    // Leaves the error flag as a new Path has it, so the result counts as a usable path.
    static Path Through(std::vector<Vector3> points) {
        Path path;
        path.vectorPath = std::move(points);
        return path;
    }
    Vector3 position() const { return walker->transform()->position(); }
    float yaw() const { return walker->transform()->rotation().EulerAngles().y; }

    AIPath* walker = nullptr;
};

TEST_F(AIPathTest, WalksAtItsSpeedAndStopsShortOfTheEnd) {
    // An L of 2 m then 1 m at 1.5 m/s, ending 0.2 m short: 2.8 m take 1.8666 s, 93.3 frames.
    walker->SetPath(Through({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}}));
    // 93 frames cover 2.79 m of the 2.8 m to walk, so the walker is one short step from arriving.
    Step(93, kFrame);
    EXPECT_FALSE(walker->reachedEndOfPath());
    EXPECT_NEAR(walker->velocity().Magnitude(), 1.5f, 1e-3f);
    // The remaining distance runs to the real end of the path, not to the stopping point: 3 - 2.79
    // = 0.21.
    EXPECT_NEAR(walker->remainingDistance(), 3.0f - 93 * kFrame * 1.5f, 1e-3f);
    Step(1, kFrame);
    EXPECT_TRUE(walker->reachedEndOfPath());
    EXPECT_LT(Vector3::Distance(position(), {2, 0, 0.8f}), 1e-3f) << position();
    // It stays there, standing.
    Step(10, kFrame);
    EXPECT_LT(Vector3::Distance(position(), {2, 0, 0.8f}), 1e-3f);
    EXPECT_EQ(walker->velocity(), Vector3::zero);
}

TEST_F(AIPathTest, VelocityIsTheWayWalkedPerSecond) {
    walker->maxSpeed = 2.0f;
    walker->SetPath(Through({{0, 0, 0}, {0, 0, -4}}));
    Step(1, kFrame);
    EXPECT_LT(Vector3::Distance(walker->velocity(), {0, 0, -2}), 1e-3f) << walker->velocity();
    // Round a corner within one frame: the actual displacement, shorter than the speed.
    walker->SetPath(Through({position(), position() + Vector3(0.02f, 0, 0), position() + Vector3(0.02f, 0, 0.02f)}));
    // With no stopping distance the walker goes right to the last point. One frame at 2 m/s covers
    // 0.04 m, exactly the two legs of 0.02 m, but the straight displacement is only about 0.028 m,
    // hence about 1.41 m/s.
    walker->endReachedDistance = 0;
    Step(1, kFrame);
    EXPECT_NEAR(walker->velocity().Magnitude(), std::hypot(0.02f, 0.02f) / kFrame, 1e-2f);
    EXPECT_TRUE(walker->reachedEndOfPath());
}

TEST_F(AIPathTest, TurnsTowardsTheWayAtItsRotationSpeed) {
    walker->rotationSpeed = 90;
    walker->SetPath(Through({{0, 0, 0}, {10, 0, 0}}));  // due right: yaw 90 from facing forward
    Step(25, kFrame);                                  // half a second: 45 degrees
    EXPECT_NEAR(yaw(), 45.0f, 0.5f);
    // These 50 frames would allow another 90 degrees with only 45 left, so the turn must stop at
    // the target heading.
    Step(50, kFrame);
    EXPECT_NEAR(yaw(), 90.0f, 0.5f);
}

TEST_F(AIPathTest, WithRotationOffTheFacingStays) {
    walker->transform()->SetRotation(Quaternion::Euler(0, 200, 0));
    walker->enableRotation = false;
    walker->SetPath(Through({{0, 0, 0}, {0, 0, 3}, {3, 0, 3}}));
    // 1.2 seconds at 1.5 m/s is 1.8 m, still on the first leg, whose heading of 0 is far from the
    // 200 set above.
    Step(60, kFrame);
    EXPECT_GT(position().SqrMagnitude(), 1.0f);  // it did walk
    EXPECT_NEAR(yaw(), 200.0f, 1e-3f);
}

TEST_F(AIPathTest, ADisabledFollowerStandsStillAndGoesOnWhenEnabled) {
    walker->SetPath(Through({{0, 0, 0}, {3, 0, 0}}));
    Step(10, kFrame);
    const Vector3 where = position();
    walker->SetEnabled(false);
    // Velocity drops to zero at once on disabling, without waiting for a frame.
    EXPECT_EQ(walker->velocity(), Vector3::zero);
    Step(30, kFrame);
    EXPECT_EQ(position(), where);
    EXPECT_EQ(walker->velocity(), Vector3::zero);
    walker->SetEnabled(true);
    // The path survived the pause, and the time spent disabled is not made up: the first frame
    // moves one normal step.
    Step(1, kFrame);
    EXPECT_NEAR(position().x, where.x + 1.5f * kFrame, 1e-4f);
}

TEST_F(AIPathTest, AnErrorPathOrNoPathLeavesItStanding) {
    walker->SetPath(Through({{0, 0, 0}, {3, 0, 0}}));
    Step(10, kFrame);
    const Vector3 where = position();
    Path failed;
    // A failed path replaces the one being walked, so the walker must not continue on the old
    // route.
    failed.error = true;
    walker->SetPath(failed);
    EXPECT_FALSE(walker->hasPath());
    Step(10, kFrame);
    EXPECT_EQ(position(), where);
    // Having no path is not the same as having arrived.
    EXPECT_FALSE(walker->reachedEndOfPath());
    walker->SetPath(Path{});
    Step(1, kFrame);
    EXPECT_EQ(position(), where);
}

TEST_F(AIPathTest, GameTimeStoppedMeansNoSteps) {
    walker->SetPath(Through({{0, 0, 0}, {3, 0, 0}}));
    // With a frame length of 0, displacement over time would be 0 / 0; the velocity must still
    // read as zero.
    Step(5, 0.0f);
    EXPECT_EQ(position(), Vector3::zero);
    EXPECT_EQ(walker->velocity(), Vector3::zero);
}

// The same walker with a capsule controller (feet at its pivot) on a floor whose top is y = 0.
class AIPathControllerTest : public AIPathTest {
protected:
    // The base constructor has already created the walker, so the controller can be added to the
    // same object here.
    AIPathControllerTest() {
        // A box 1 high centred at y = -0.5 has its top at y = 0.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        controller = walker->gameObject()->AddComponent<engine::CharacterController>();
        controller->center = {0, 1, 0};
        controller->radius = 0.3f;
    }
    void Box(const std::string& name, const Vector3& position, const Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
    }
    engine::CharacterController* controller = nullptr;
};

TEST_F(AIPathControllerTest, WalksTheControllerAtItsSpeedOnTheFloor) {
    walker->SetPath(Through({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}}));
    Step(93, kFrame);
    EXPECT_FALSE(walker->reachedEndOfPath());
    const Vector3 v = walker->velocity();
    // Only the horizontal part is held to the walking speed, since the controller may also move it
    // vertically.
    EXPECT_NEAR(std::hypot(v.x, v.z), 1.5f, 0.02f);
    Step(1, kFrame);
    EXPECT_TRUE(walker->reachedEndOfPath());
    EXPECT_NEAR(position().x, 2.0f, 0.01f);
    EXPECT_NEAR(position().z, 0.8f, 0.01f);
    // On the floor, a skin above it, and grounded all the way.
    EXPECT_NEAR(position().y, controller->skinWidth, 0.02f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(AIPathControllerTest, AWallInTheWayHoldsItBackAndTheWalkDoesNotCountAsArrived) {
    // The wall is 0.2 thick and centred at x = 1.5, so its near face is at 1.4; the capsule's
    // side, one radius ahead of its centre, must not pass it.
    Box("Wall", {1.5f, 1.5f, 0}, {0.2f, 3, 10});
    walker->SetPath(Through({{0, 0, 0}, {3, 0, 0}}));
    // Four seconds would be enough for 6 m, twice the path, so only the wall can keep the walker
    // from arriving.
    StepSeconds(4.0f, kFrame);
    EXPECT_LT(position().x + controller->radius, 1.4f + 1e-3f);
    EXPECT_FALSE(walker->reachedEndOfPath());
    // Velocity reports what was actually moved, so it is near zero while the walker is held.
    EXPECT_LT(std::hypot(walker->velocity().x, walker->velocity().z), 0.05f);
}

TEST_F(AIPathControllerTest, AWalkerAboveTheFloorFallsOntoItWhileWalking) {
    // The path lies on the floor, 1 m below the walker, so the height has to come from falling and
    // not from the path points.
    walker->transform()->SetPosition({0, 1, 0});
    walker->SetPath(Through({{0, 0, 0}, {3, 0, 0}}));
    Step(5, kFrame);
    EXPECT_LT(walker->velocity().y, 0.0f);
    StepSeconds(1.0f, kFrame);
    EXPECT_NEAR(position().y, controller->skinWidth, 0.02f);
    // It kept moving forward during the fall: 1.1 seconds at full speed would be 1.65 m.
    EXPECT_GT(position().x, 1.0f);
}

}  // namespace
