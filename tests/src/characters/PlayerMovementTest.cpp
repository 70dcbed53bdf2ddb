/*
 * Walks a character over a grid in game time and checks the phases that one MoveToPos call sets
 * off. While the follow window runs, the follower moves and turns the character; then
 * enableRotation goes off, the character turns back to its resting orientation over about a
 * second, and the movement disables itself and the follower. The tests step to moments just inside
 * or outside those phases and read the transform, the follower and the animator's "Speed". Times
 * are counted from timeStartPath, which a new call sets again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/AIPath.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/BoxCollider.h"
#include "src/characters/PlayerMovement.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Scripts::Player::PlayerMovement;

// A 30 m floor with its walking grid, and a resting character at the origin (facing +z, its
// resting orientation) with the path requester, the follower and the movement.
class PlayerMovementTest : public testing_support::EngineTest {
protected:
    PlayerMovementTest() {
        auto* floor = GameObject::Create("Floor")->AddComponent<engine::BoxCollider>();
        // The box's centre lies half its thickness below zero, so its top face is at y = 0, where
        // the character stands.
        floor->center = {0, -0.05f, 0};
        floor->size = {30, 0.1f, 30};
        grid = GameObject::Create("Grid")->AddComponent<engine::GridGraph>();
        // 60 nodes of 0.5 m make 30 m, so the grid covers the floor exactly.
        grid->width = grid->depth = 60;
        grid->nodeSize = 0.5f;

        character = GameObject::Create("Character");
        animator = character->AddComponent<engine::Animator>();
        seeker = character->AddComponent<engine::Seeker>();
        ai = character->AddComponent<engine::AIPath>();
        ai->SetEnabled(false);
        movement = character->AddComponent<PlayerMovement>();
        movement->humanAnimator = animator;
        movement->seeker = seeker;
        movement->ai = ai;
        // Movement and follower both start switched off, so a test that finds them on knows that
        // MoveToPos or SetEnabled did it.
        movement->SetEnabled(false);
        Step();
    }

    float Yaw() const { return character->transform()->localEulerAngles().y; }
    Vector3 Position() const { return character->transform()->position(); }
    float Speed() const { return animator->GetFloat("Speed"); }
    // Game time since the walk started.
    float Since() const { return engine::Time::time() - movement->timeStartPath; }
    // Steps until the movement is off; the game time that took (a bound keeps a fault finite).
    float StepUntilResting() {
        const float from = engine::Time::time();
        for (int i = 0; i < 60 * 20 && movement->enabled(); ++i) Step();
        return engine::Time::time() - from;
    }

    engine::GridGraph* grid = nullptr;
    GameObject* character = nullptr;
    engine::Animator* animator = nullptr;
    engine::Seeker* seeker = nullptr;
    engine::AIPath* ai = nullptr;
    PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, ATenMetreWalkFollowsForThreeSecondsThenTurnsBackOverASecondAndStands) {
    // The target lies along +x while the character faces +z, so following must show as a yaw of 90
    // degrees.
    movement->MoveToPos({10, 0, 0});
    EXPECT_TRUE(movement->enabled());
    EXPECT_TRUE(ai->enabled());
    ASSERT_TRUE(movement->path.has_value());
    EXPECT_FALSE(movement->path->error);

    // 2.9 s is just inside the follow window and the 0.2 s stepped below ends just past it, so the
    // two groups of checks bracket its end.
    StepSeconds(2.9f);
    // Following: facing the way to the target and going at the follower's speed.
    EXPECT_TRUE(ai->enableRotation);
    EXPECT_NEAR(Yaw(), 90.0f, 1.0f);
    EXPECT_NEAR(Position().x, ai->maxSpeed * 2.9f, 0.2f);
    EXPECT_NEAR(Speed(), ai->maxSpeed * movement->motionSpeed, 0.05f);

    StepSeconds(0.2f);
    EXPECT_FALSE(ai->enableRotation);
    EXPECT_TRUE(movement->enabled());
    EXPECT_LT(Yaw(), 90.0f);

    const float turning = StepUntilResting();
    EXPECT_NEAR(Since(), PlayerMovement::kFollowSeconds + 1.0f, 0.1f);
    // About 0.1 s of the turn is already over here, so roughly 0.9 s should remain; a snap back
    // would give almost none.
    EXPECT_GT(turning, 0.8f);
    EXPECT_FALSE(ai->enabled());
    EXPECT_NEAR(Quaternion::Angle(character->transform()->localRotation(), Quaternion::identity), 0.0f, 0.5f);
    // Cut short well before the target, and standing: the walking animation stops too.
    const Vector3 stood = Position();
    EXPECT_LT(stood.x, 8.0f);
    EXPECT_EQ(Speed(), 0.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(Position(), stood);
}

TEST_F(PlayerMovementTest, ANewTapRestartsTheWindowAndTheTurnBack) {
    struct Case {
        std::string name;
        float secondTapAfter;
    };
    // 2.5 s falls inside the first follow window, 3.5 s about half a second into the turn back.
    for (const Case& c : {Case{"while following", 2.5f}, Case{"while turning back", 3.5f}}) {
        SCOPED_TRACE(c.name);
        movement->MoveToPos({10, 0, 0});
        StepSeconds(c.secondTapAfter);
        movement->MoveToPos({0, 0, 8});
        EXPECT_TRUE(ai->enableRotation);
        EXPECT_EQ(movement->timeRot, 0.0f);
        // In the first case this is 5.4 s after the first tap, so still following proves that the
        // window counts from the second.
        StepSeconds(2.9f);
        EXPECT_TRUE(movement->enabled());
        EXPECT_TRUE(ai->enableRotation);
        StepUntilResting();
        EXPECT_NEAR(Since(), PlayerMovement::kFollowSeconds + 1.0f, 0.1f);
        // Back to the start for the next case.
        character->transform()->SetPositionAndRotation(Vector3::zero, Quaternion::identity);
        Step();
    }
}

TEST_F(PlayerMovementTest, SpeedIsTheFollowersFlatSpeedOverTheModelsScale) {
    struct Case {
        float scale;
        float motionSpeed;
        float expected;
    };
    // The follower goes at 1.5 m/s, and the expected value is that times motionSpeed over scale:
    // 1.5 * 2 / 1 = 3, 1.5 * 2 / 2 = 1.5, 1.5 * 1 / 1 = 1.5.
    for (const Case& c : {Case{1, 2, 3.0f}, Case{2, 2, 1.5f}, Case{1, 1, 1.5f}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", motion speed " + std::to_string(c.motionSpeed));
        character->transform()->SetLocalScale(Vector3::one * c.scale);
        movement->motionSpeed = c.motionSpeed;
        // About 8.5 m away, so the character is still walking at full speed when it is measured a
        // second later.
        movement->MoveToPos({-6, 0, 6});
        StepSeconds(1.0f);
        EXPECT_NEAR(Speed(), c.expected, 0.05f);
        StepUntilResting();
        character->transform()->SetPositionAndRotation(Vector3::zero, Quaternion::identity);
        Step();
    }
}

TEST_F(PlayerMovementTest, AShortWalkArrivesStandsAndStillTurnsBackAfterTheWindow) {
    movement->MoveToPos({0, 0, -2});
    // 2 m at 1.5 m/s takes about 1.3 s, so by now the character has arrived but the window is
    // still open: it stands and keeps facing the way it walked.
    StepSeconds(2.5f);
    EXPECT_TRUE(ai->reachedEndOfPath());
    EXPECT_NEAR(Vector3::Distance(Position(), {0, 0, -2}), ai->endReachedDistance, 0.3f);
    EXPECT_EQ(Speed(), 0.0f);
    EXPECT_NEAR(Yaw(), 180.0f, 1.0f);
    StepUntilResting();
    EXPECT_NEAR(Quaternion::Angle(character->transform()->localRotation(), Quaternion::identity), 0.0f, 0.5f);
}

TEST_F(PlayerMovementTest, ACharacterPlacedFacingTheRoomsFrontTurnsBackToFaceItAgain) {
    // The house turns its characters towards the cameras; a walk must end facing them again,
    // also when a second tap comes while the character is turning back.
    const Quaternion placed = Quaternion::Euler(0, 165, 0);
    character->transform()->SetLocalRotation(placed);
    Step();
    movement->MoveToPos({10, 0, 0});
    // The second tap finds the character partly turned. If that passing rotation were taken as the
    // one to return to, the walk would end away from the placed one.
    StepSeconds(3.5f);
    movement->MoveToPos({0, 0, 8});
    StepUntilResting();
    EXPECT_NEAR(Quaternion::Angle(character->transform()->localRotation(), placed), 0.0f, 0.5f);
}

TEST_F(PlayerMovementTest, SwitchingTheMovementSwitchesTheFollower) {
    movement->SetEnabled(true);
    EXPECT_TRUE(ai->enabled());
    movement->SetEnabled(false);
    EXPECT_FALSE(ai->enabled());
}

TEST_F(PlayerMovementTest, WithoutAPathRequesterTheCharacterStaysAndSaysWhy) {
    // With no requester there is no path to follow, so the position must stay exactly at the
    // origin and the log must give the reason.
    movement->seeker = nullptr;
    movement->MoveToPos({5, 0, 0});
    StepSeconds(1.0f);
    EXPECT_EQ(Position(), Vector3::zero);
    EXPECT_TRUE(log().Contains("no path requester"));
}

}  // namespace
