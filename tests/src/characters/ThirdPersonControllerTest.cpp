/*
 * Steers a character through its input component, frame by frame, and checks the controller's own
 * fields, the animator parameters and where the capsule ends up. A test builds the character,
 * usually lets it settle so that the jump timeout has run out, sets an input and then steps. The
 * floor and the camera belong to the fixture and outlive a character, so tests that need a new
 * character for each row set them up again where they matter, destroy the old character and step a
 * frame before going on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "tests/src/characters/WalkingFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Scripts::Player::ThirdPersonController;

class ThirdPersonControllerTest : public testing_support::WalkingTest {
protected:
    // Frames until the character is off the ground and back on it; false if it never lands.
    bool StepUntilLanded() {
        // Waits for the ground to be left first: right after a jump is asked for the character is
        // still grounded, and that would otherwise pass for the landing. Each loop gives up after
        // 600 frames, ten seconds.
        for (int i = 0; i < 600 && steer->Grounded; ++i) Step();
        for (int i = 0; i < 600; ++i) {
            Step();
            if (steer->Grounded) return true;
        }
        return false;
    }
};

TEST_F(ThirdPersonControllerTest, AJumpLeavesAtSixMetresASecondAndRisesTheJumpHeight) {
    MakeCharacter();
    Settle();
    ASSERT_TRUE(steer->Grounded);
    const float standing = Position().y;
    input->JumpInput(true);
    Step();
    // The jump frame's gravity is already applied when the frame ends.
    EXPECT_NEAR(steer->_verticalVelocity - steer->Gravity * kFrame, 6.0f, 1e-4f);
    EXPECT_TRUE(animator->GetBool("Jump"));
    float peak = 0;
    // Gravity is 15 m/s² (75 m/s after five seconds, as in the last test), so a start at 6 m/s
    // tops out after 0.4 s at 36 / 30 = 1.2 m. The 90 frames last 1.5 s and hold the whole flight.
    for (int i = 0; i < 90; ++i) {
        Step();
        peak = std::max(peak, Position().y);
    }
    // About the jump height: the ground check still touches the floor for the first frame up,
    // which takes the jump once more from a hair higher.
    EXPECT_GT(peak - standing, steer->JumpHeight - 0.1f);
    EXPECT_LT(peak - standing, steer->JumpHeight + 0.2f);
    EXPECT_TRUE(StepUntilLanded());
    EXPECT_NEAR(Position().y, 0.0f, 0.1f);
}

TEST_F(ThirdPersonControllerTest, AJumpAskedForSoonAfterLandingWaitsForTheTimeout) {
    MakeCharacter();
    Settle();
    input->JumpInput(true);
    ASSERT_TRUE(StepUntilLanded());
    // Asked for on the landing frame: it stays asked for, and the character stays down, until
    // half a second on the ground has passed.
    input->JumpInput(true);
    float onGround = 0;
    // Ends on the frame the jump starts, when the vertical velocity turns positive; the two second
    // cap stops a jump that never comes, and the checks below then fail.
    while (steer->_verticalVelocity <= 0 && onGround < 2.0f) {
        EXPECT_TRUE(input->jump);
        EXPECT_NEAR(Position().y, 0.0f, 0.1f);
        Step();
        onGround += kFrame;
    }
    // The jump's first frame already has gravity in it: 6 - 15 / 60 = 5.75 m/s.
    EXPECT_GT(steer->_verticalVelocity, 5.0f);
    EXPECT_NEAR(onGround, steer->JumpTimeout, 2.5f * kFrame);
}

TEST_F(ThirdPersonControllerTest, AJumpAskedForInTheAirIsDropped) {
    MakeCharacter({0, 3, 0});
    Step(3);
    ASSERT_FALSE(steer->Grounded);
    input->JumpInput(true);
    Step();
    EXPECT_FALSE(input->jump);
    ASSERT_TRUE(StepUntilLanded());
    // Longer than the half second timeout, so a remembered jump would have started by now. Half a
    // second into its flight it would be 6 * 0.5 - 7.5 * 0.25 = 1.125 m up but already falling at
    // 1.5 m/s, which is why the height is checked as well as the velocity.
    StepSeconds(1.0f);
    EXPECT_LE(steer->_verticalVelocity, 0.0f);
    EXPECT_NEAR(Position().y, 0.0f, 0.1f);
}

TEST_F(ThirdPersonControllerTest, SteppingOffALedgeFallsFreelyOnlyAfterTheFallTimeout) {
    // A step 1 m high and 2 m deep; the character walks forward off its far edge.
    Box("Ledge", {0, 0.5f, 0}, {2, 1, 2});
    // The ledge reaches from z = -1 to z = 1 with its top at y = 1, so the character starts on top
    // of it, half a metre from the edge it walks off.
    MakeCharacter({0, 1, 0.5f});
    Settle();
    ASSERT_TRUE(steer->Grounded);
    input->MoveInput({0, 1});
    // Negative while the character is still on the ledge. The first frame off the ground sets it
    // to 0 and each later frame adds its length, so it measures time since Grounded went false,
    // not since the walk began.
    float airborne = -1;
    for (int i = 0; i < 300 && !animator->GetBool("FreeFall"); ++i) {
        Step();
        if (airborne >= 0) airborne += kFrame;
        else if (!steer->Grounded) airborne = 0;
    }
    ASSERT_TRUE(animator->GetBool("FreeFall"));
    EXPECT_GE(airborne, steer->FallTimeout);
    EXPECT_LE(airborne, steer->FallTimeout + 2.5f * kFrame);
}

TEST_F(ThirdPersonControllerTest, SpeedIsKeptToThreeDecimalsWithHalvesToEven) {
    MakeCharacter();
    Settle();
    input->MoveInput({0, 1});
    // 1/64 s at a change rate of 10 eases from rest to 0.3125 of the way to 2 m/s: exactly
    // 312.5 thousandths, which goes to the even 312.
    Step(1, 1.0f / 64.0f);
    // 10 / 64 = 0.15625 of 2 m/s is 0.3125 m/s, and these values are exact in binary, so the tie
    // is a true one. Rounding halves away from zero would give 0.313.
    EXPECT_EQ(steer->_speed, 0.312f);
    Step(1, kFrame);
    EXPECT_EQ(std::round(steer->_speed * 1000.0f), steer->_speed * 1000.0f);
}

TEST_F(ThirdPersonControllerTest, WalkingAndSprintingReachTheirSpeeds) {
    struct Case {
        bool sprint;
        float speed;
    };
    MakeCharacter();
    Settle();
    // Both rows use the same character, so the sprint speeds up from a walk and not from rest.
    for (const Case& c : {Case{false, 2.0f}, Case{true, 5.335f}}) {
        SCOPED_TRACE(c.sprint ? "sprint" : "walk");
        input->MoveInput({0, 1});
        input->SprintInput(c.sprint);
        StepSeconds(1.0f);
        // Compared exactly: after a second the speed has to have arrived at its target, not just
        // come near it.
        EXPECT_EQ(steer->_speed, c.speed);
        const Vector3 before = Position();
        Step(6);
        // Six frames are a tenth of a second: 0.2 m at a walk, 0.5335 m at a sprint, along z
        // because the camera looks that way.
        EXPECT_NEAR((Position() - before).z, c.speed * 6 * kFrame, 0.02f);
        EXPECT_NEAR(animator->GetFloat("Speed"), c.speed, 0.05f);
        EXPECT_EQ(animator->GetFloat("MotionSpeed"), 1.0f);
    }
}

TEST_F(ThirdPersonControllerTest, ReleasingMoveEasesToAStopAndSpeedDropsToZeroBelowOneHundredth) {
    MakeCharacter();
    Settle();
    input->MoveInput({0, 1});
    StepSeconds(1.0f);
    ASSERT_EQ(steer->_speed, 2.0f);
    input->MoveInput(Vector2::zero);
    float last = steer->_speed;
    bool zeroSeen = false;
    for (int i = 0; i < 120; ++i) {
        Step();
        EXPECT_LE(steer->_speed, last);
        last = steer->_speed;
        // The animator's value is eased apart from _speed, so both are followed on their way down
        // to zero.
        const float blend = animator->GetFloat("Speed");
        // Never a crawl of float dust: at least a hundredth, or exactly nothing.
        EXPECT_TRUE(blend == 0.0f || blend >= 0.01f) << blend;
        if (blend == 0.0f) zeroSeen = true;
        // Once at zero the value has to stay there; a single later frame above it fails.
        if (zeroSeen) {
            EXPECT_EQ(blend, 0.0f);
        }
    }
    EXPECT_TRUE(zeroSeen);
    EXPECT_EQ(steer->_speed, 0.0f);
    const Vector3 stopped = Position();
    Step(10);
    EXPECT_NEAR(Vector3::Distance(Position(), stopped), 0.0f, 1e-3f);
}

TEST_F(ThirdPersonControllerTest, AnalogMovementScalesTheSpeedByTheStick) {
    MakeCharacter();
    input->analogMovement = true;
    Settle();
    input->MoveInput({0, 0.5f});
    StepSeconds(2.0f);
    // Half a stick of the 2 m/s walk is 1 m/s. The vertical part is left out, as the pull towards
    // the floor would add to the length.
    EXPECT_NEAR(Vector3(capsule->velocity().x, 0, capsule->velocity().z).Magnitude(), 1.0f, 0.11f);
    EXPECT_EQ(animator->GetFloat("MotionSpeed"), 0.5f);
}

TEST_F(ThirdPersonControllerTest, WithoutMovementTheCharacterTurnsAndAnimatesInPlace) {
    MakeCharacter();
    steer->Movement = false;
    Settle();
    const Vector3 start = Position();
    input->MoveInput({1, 0});
    StepSeconds(1.0f);
    // With the camera looking along +z, a stick pushed to the right asks for a yaw of 90 degrees.
    // The turn and the animated walk go on while x and z stay put.
    EXPECT_NEAR(Yaw(), 90.0f, 0.5f);
    EXPECT_NEAR(Position().x, start.x, 1e-4f);
    EXPECT_NEAR(Position().z, start.z, 1e-4f);
    EXPECT_NEAR(animator->GetFloat("Speed"), 2.0f, 0.01f);
}

TEST_F(ThirdPersonControllerTest, TurningIsSmoothedTheShortWayRoundAndRelativeToTheCamera) {
    struct Case {
        float startYaw;
        float cameraYaw;
        Vector2 move;
        float facing;
    };
    // The facing is the camera's yaw plus the stick's own angle: in the last row 90 - 90 = 0. The
    // first row goes from 350 to 0, which is a turn of +10 degrees and not of -350.
    for (const Case& c : {Case{350, 0, {0, 1}, 0}, Case{10, 0, {0, -1}, 180}, Case{0, 90, {0, 1}, 90},
                          Case{45, 90, {-1, 0}, 0}}) {
        SCOPED_TRACE("from " + std::to_string(c.startYaw) + " with the camera at " + std::to_string(c.cameraYaw));
        MakeCharacter();
        character->transform()->SetRotation(Quaternion::Euler(0, c.startYaw, 0));
        camera->SetRotation(Quaternion::Euler(0, c.cameraYaw, 0));
        Settle();
        input->MoveInput(c.move);
        Step();
        // One frame in, the turn has begun but is eased, not done.
        const float turned = engine::Mathf::DeltaAngle(c.startYaw, Yaw());
        const float wanted = engine::Mathf::DeltaAngle(c.startYaw, c.facing);
        // The product is positive only when both turns have the same sign, so a turn the long way
        // round fails on its first frame.
        EXPECT_GT(turned * wanted, 0.0f);
        EXPECT_LT(std::fabs(turned), std::fabs(wanted));
        StepSeconds(1.0f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(), c.facing), 0.0f, 0.5f);
        // It walks the way it faces.
        const Vector3 before = Position();
        Step(6);
        const Vector3 way = (Position() - before).Normalized();
        // Yaw 0 is +z and 90 is +x, so the sine gives x and the cosine gives z.
        EXPECT_NEAR(way.x, std::sin(c.facing * engine::Mathf::Deg2Rad), 0.02f);
        EXPECT_NEAR(way.z, std::cos(c.facing * engine::Mathf::Deg2Rad), 0.02f);
        engine::Destroy(character);
        Step();
    }
}

TEST_F(ThirdPersonControllerTest, PitchIsHeldBetweenItsLimitsAndYawRunsFree) {
    struct Case {
        Vector2 look;
        float pitch;
        float yaw;
    };
    // Look is in degrees a second: 90 for two seconds turns the yaw by 180. A look of 200 would
    // take the pitch to 400 degrees, so the limits of 70 and -30 are what stop it.
    for (const Case& c : {Case{{0, 200}, 70, 0}, Case{{0, -200}, -30, 0}, Case{{90, 0}, 0, 180}, Case{{-90, 0}, 0, -180}}) {
        SCOPED_TRACE("look " + std::to_string(c.look.x) + ", " + std::to_string(c.look.y));
        MakeCharacter();
        Step();
        input->LookInput(c.look);
        // Two seconds are 120 frames of 1.5 degrees each, and one frame too many would miss the
        // yaw by far more than 0.01. Half a frame is taken off so that rounding in the summed time
        // cannot change the count.
        StepSeconds(2.0f - kFrame / 2);
        EXPECT_NEAR(steer->_cameraTargetPitch, c.pitch, 1e-3f);
        EXPECT_NEAR(steer->_cameraTargetYaw, c.yaw, 0.01f);
        const Quaternion expected = Quaternion::Euler(c.pitch, c.yaw, 0);
        EXPECT_NEAR(Quaternion::Angle(cameraTarget->transform()->rotation(), expected), 0.0f, 0.05f);
        engine::Destroy(character);
        Step();
    }
}

TEST_F(ThirdPersonControllerTest, LookBelowTheThresholdOrALockedCameraDoesNotTurnTheTarget) {
    MakeCharacter();
    Step();
    input->LookInput({0.05f, 0.05f});  // squared length 0.005, under 0.01
    StepSeconds(1.0f);
    EXPECT_EQ(steer->_cameraTargetYaw, 0.0f);
    EXPECT_EQ(steer->_cameraTargetPitch, 0.0f);
    steer->LockCameraPosition = true;
    // Far above the threshold, so only the lock can be holding the target still.
    input->LookInput({100, 100});
    StepSeconds(1.0f);
    EXPECT_EQ(steer->_cameraTargetYaw, 0.0f);
    steer->LockCameraPosition = false;
    steer->CameraAngleOverride = 10;
    input->LookInput(Vector2::zero);
    Step();
    // The override is added to a pitch of 0 when the target is rotated, and this happens even on a
    // frame without look input.
    EXPECT_NEAR(Quaternion::Angle(cameraTarget->transform()->rotation(), Quaternion::Euler(10, 0, 0)), 0.0f, 0.05f);
}

TEST_F(ThirdPersonControllerTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // The widest limits leave the clamp nothing to do, so those rows show the wrap alone.
    const float lowest = std::numeric_limits<float>::lowest();
    const float highest = std::numeric_limits<float>::max();
    // An angle beyond a full turn is moved by 360 once: -800 becomes -440, not -80, and exactly
    // 360 or -360 is left alone. The limits come after the wrap, so 395 becomes 35 and passes
    // under 70.
    for (const Case& c : {Case{-370, lowest, highest, -10}, Case{370, lowest, highest, 10}, Case{-360, lowest, highest, -360},
                          Case{360, lowest, highest, 360}, Case{-800, lowest, highest, -440}, Case{75, -30, 70, 70},
                          Case{-45, -30, 70, -30}, Case{395, -30, 70, 35}, Case{20, -30, 70, 20}}) {
        EXPECT_EQ(ThirdPersonController::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
    }
}

TEST_F(ThirdPersonControllerTest, GroundIsOnlyWhatTheGroundLayersHoldAndNeverATrigger) {
    struct Case {
        std::string name;
        int floorLayer;
        bool trigger;
        bool grounded;
    };
    for (const Case& c : {Case{"default floor", 0, false, true}, Case{"trigger floor", 0, true, false},
                          Case{"floor on another layer", 5, false, false}}) {
        SCOPED_TRACE(c.name);
        // The fixture's own floor is changed in place, so each row sets both the layer and the
        // trigger flag.
        floor->gameObject()->layer = c.floorLayer;
        floor->isTrigger = c.trigger;
        MakeCharacter();
        Step(2);
        EXPECT_EQ(steer->Grounded, c.grounded);
        EXPECT_EQ(animator->GetBool("Grounded"), c.grounded);
        engine::Destroy(character);
        Step();
    }
}

TEST_F(ThirdPersonControllerTest, FootstepsAndLandingPlayOnlyFromWeightedClips) {
    MakeCharacter({2, 0, 3});
    auto clip = [](const std::string& name) {
        // 2205 samples at 22050 a second in one channel: a tenth of a second of silence.
        return engine::AudioClip::FromSamples(name, std::vector<float>(2205), 1, 22050).value();
    };
    steer->FootstepAudioClips = {clip("step1"), clip("step2")};
    steer->LandingAudioClip = clip("land");
    Step();
    // Counts the sources by the name of their object. The total is compared with a running sum,
    // since sounds of earlier rows are still there: no frame passes between the events.
    auto shots = [] {
        int n = 0;
        for (engine::AudioSource* source : engine::AudioSource::All())
            if (source->gameObject()->name == "One shot audio") ++n;
        return n;
    };
    struct Case {
        const char* event;
        float weight;
        int plays;
    };
    int expected = 0;
    // The weight has to be above one half: 0.5 itself plays nothing, 0.51 does.
    for (const Case& c : {Case{"OnFootstep", 0.5f, 0}, Case{"OnFootstep", 0.9f, 1}, Case{"OnLand", 0.4f, 0},
                          Case{"OnLand", 0.51f, 1}, Case{"OnSomethingElse", 1.0f, 0}}) {
        animator->onAnimationEvent.Invoke(engine::AnimationEvent{c.event, c.weight});
        expected += c.plays;
        EXPECT_EQ(shots(), expected) << c.event << " at " << c.weight;
    }
    // Played where the capsule's centre is, at the footstep volume.
    for (engine::AudioSource* source : engine::AudioSource::All()) {
        if (source->gameObject()->name != "One shot audio") continue;
        EXPECT_NEAR(Vector3::Distance(source->transform()->position(), Vector3(2, 0.6f + capsule->skinWidth, 3)), 0.0f,
                    1e-3f);
        // The landing sound is among these sources too, so it shares the footstep volume.
        EXPECT_EQ(source->volume, steer->FootstepAudioVolume);
    }
    // With no clips to choose from, even a step of full weight adds no sound.
    steer->FootstepAudioClips.clear();
    animator->onAnimationEvent.Invoke(engine::AnimationEvent{"OnFootstep", 1.0f});
    EXPECT_EQ(shots(), expected);
}

TEST_F(ThirdPersonControllerTest, AFallIsHeldAtTheTerminalVelocity) {
    // Nothing below: the character falls for five seconds, which gravity alone would take to
    // 75 m/s.
    engine::Destroy(floor->gameObject());
    MakeCharacter({0, 0, 0});
    StepSeconds(5.0f);
    EXPECT_FALSE(steer->Grounded);
    // The limit is kept as a positive speed while falling is negative, hence the sign.
    EXPECT_FLOAT_EQ(steer->_verticalVelocity, -steer->_terminalVelocity);
    const float before = Position().y;
    Step();
    EXPECT_NEAR(before - Position().y, steer->_terminalVelocity * kFrame, 0.01f);
}

}  // namespace
