/*
 * Drives the input system the way a platform backend would: events are injected between frames,
 * BeginFrame applies them, and the queries then describe that one frame. The state is static and
 * shared, so the fixture resets it around each test. The central rule is that a press and its
 * release never land in the same frame; later events of that source wait for a following
 * BeginFrame, so polling code sees both. Other tests cover text, composition, the pointer view
 * over mouse and touches, and invalid arguments.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/LogCapture.h"

using engine::Input;
using engine::KeyCode;
using engine::Pointer;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Input is reached through static calls, so keys held or events queued by one test would leak into
// the next. Resetting on both sides also protects tests outside this fixture.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // The phase of the touch of a finger this frame, or nothing when it is not listed.
    static std::optional<TouchPhase> PhaseOf(int fingerId) {
        // Searches by finger id, because a finger's index in the list shifts when an earlier one
        // leaves. An empty result means the finger is not listed, which differs from being listed
        // as Stationary.
        for (const auto& touch : Input::touches())
            if (touch.fingerId == fingerId) return touch.phase;
        return std::nullopt;
    }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameAtATime) {
    // Began and a move before the first frame: the move waits a frame.
    Input::InjectTouch(3, {100, 200}, TouchPhase::Began);
    Input::InjectTouch(3, {110, 190}, TouchPhase::Moved);
    Input::BeginFrame(0.1f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The position is still where the finger landed; the queued move to (110, 190) must not show
    // yet.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);

    // Nothing is injected here, so this frame takes the move left over from before the first one.
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 190));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 0.1f);

    // Held without moving, then several moves within one frame merge into one.
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero);
    Input::InjectTouch(3, {120, 190}, TouchPhase::Moved);
    Input::InjectTouch(3, {130, 195}, TouchPhase::Moved);
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the last reported position, (110, 190), to the last of the two moves, (130,
    // 195). The point between them is never reported.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 0.2f);  // since the previous move

    // A last move and the lift in one frame: Ended at the last position, gone the frame after.
    Input::InjectTouch(3, {140, 195}, TouchPhase::Moved);
    Input::InjectTouch(3, {140, 195}, TouchPhase::Ended);
    Input::BeginFrame(0.1f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The move from (130, 195) is not lost when the lift arrives in the same frame; it shows up as
    // the delta of the Ended touch.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::touchCount(), 0);
}

// Waiting is per finger: a queue blocked by one finger must not delay another. Both begin in the
// first frame, and only finger 7 has something left for the second.
TEST_F(InputTest, FingersAreIndependentAndListedInTheOrderTheyBegan) {
    Input::InjectTouch(7, {10, 10}, TouchPhase::Began);
    Input::InjectTouch(7, {20, 10}, TouchPhase::Moved);  // waits: finger 7 began this frame
    Input::InjectTouch(2, {50, 50}, TouchPhase::Began);  // not held up by finger 7
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(PhaseOf(2), TouchPhase::Began);

    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(7), TouchPhase::Moved);
    EXPECT_EQ(PhaseOf(2), TouchPhase::Stationary);
    // A cancelled touch is listed for one frame with its own phase, just like a lifted one, so
    // code following it can undo its work.
    Input::InjectTouch(7, {20, 10}, TouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(7), TouchPhase::Canceled);
    EXPECT_EQ(PhaseOf(2), TouchPhase::Stationary);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(7), std::nullopt);
    EXPECT_EQ(Input::touchCount(), 1);
    // Finger 2 moves from index 1 to index 0 once finger 7 is gone. Code that follows a finger
    // over several frames must keep the id, not the index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, TapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    Input::InjectTouch(1, {300, 300}, TouchPhase::Began);
    Input::InjectTouch(1, {300, 300}, TouchPhase::Ended);
    Input::InjectTouch(1, {302, 301}, TouchPhase::Began);  // a second tap of the same finger
    Input::InjectTouch(1, {302, 301}, TouchPhase::Ended);
    // Four queued events of one finger take four frames, one each, so no phase is skipped however
    // fast the taps were.
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
    for (TouchPhase phase : expected) {
        Input::BeginFrame(0.05f);
        // A count of 1 throughout shows that the second tap does not overlap the first, even
        // though they share a finger id.
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, phase);
    }
    // The second tap began 0.1 seconds of frame time after the first and about two units away,
    // close enough in both to continue the series.
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    Input::BeginFrame(0.05f);
    EXPECT_EQ(Input::touchCount(), 0);

    // Long after, or far away, a tap starts a new series.
    Input::InjectTouch(1, {302, 301}, TouchPhase::Began);
    // The place is the same as before, so it is the full second passed to BeginFrame that puts the
    // count back to 1.
    Input::BeginFrame(1.0f);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

// Down and up are edges that hold for a single frame, while GetKey and GetMouseButton report the
// held state in between. Gameplay code polling once per frame therefore reacts once per press.
TEST_F(InputTest, DownAndUpLastExactlyOneFrame) {
    Input::InjectKey(KeyCode::Space, Input::ButtonState::Down);
    Input::InjectMouseButton(1, Input::ButtonState::Down);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKeyDown());

    // With no new events the edges must clear on their own, while the held state stays.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::anyKeyDown());

    Input::InjectKey(KeyCode::Space, Input::ButtonState::Up);
    Input::InjectMouseButton(1, Input::ButtonState::Up);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, PressAndReleaseBetweenFramesAreSpreadOverTwoFrames) {
    // A click at one place then a move elsewhere: the release and the move wait together, so
    // the press is seen where it happened.
    Input::InjectMouseMove({10, 20});
    // Injection order matters: the move to (10, 20) comes before the press and is applied with it,
    // while everything the mouse does from the release onwards is held for the next frame.
    Input::InjectMouseButton(0, Input::ButtonState::Down);
    Input::InjectMouseButton(0, Input::ButtonState::Up);
    Input::InjectMouseMove({500, 600});
    Input::InjectKey(KeyCode::Return, Input::ButtonState::Down);
    Input::InjectKey(KeyCode::Return, Input::ButtonState::Up);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    // The key press was injected after the mouse events that are waiting, yet it arrives in the
    // first frame. The mouse does not hold up the keyboard.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));

    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(500, 600));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
}

TEST_F(InputTest, ScrollAndTextCountOnlyForTheirFrame) {
    Input::InjectScroll({0, 1});
    Input::InjectScroll({0, 2});
    Input::InjectText("Hel");
    Input::InjectText("lo, 世界");
    Input::BeginFrame();
    // Scroll steps within a frame add up, 1 + 2 = 3, and text pieces are joined in order. Keeping
    // only the latest event would lose input on a slow frame.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_EQ(Input::inputString(), "Hello, 世界");

    Input::InjectText("!");
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero);
    EXPECT_EQ(Input::inputString(), "!");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

// Within one frame a reader sees the text and the keys separately and cannot tell which came
// first. Delivering "c" together with "ab" and the Backspace could make a text field delete the
// wrong character, so text after an editing key is held back.
TEST_F(InputTest, TextTypedAfterAnEditingKeyWaitsForTheNextFrame) {
    Input::InjectText("ab");
    Input::InjectKey(KeyCode::Backspace, Input::ButtonState::Down);
    Input::InjectText("c");
    Input::InjectKey(KeyCode::Backspace, Input::ButtonState::Up);
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "ab");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    // The second frame brings both the held text and the release of the key.
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "c");
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));

    // Keys that are not for editing (a shift held while typing) do not hold text back.
    Input::InjectKey(KeyCode::LeftShift, Input::ButtonState::Down);
    Input::InjectText("D");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "D");
}

// The composition is state, not an event: it persists over frames without being injected again,
// unlike the input string, which empties each frame.
TEST_F(InputTest, CompositionStaysUntilTheBackendChangesIt) {
    Input::InjectComposition("にほ");
    Input::BeginFrame();
    EXPECT_EQ(Input::compositionString(), "にほ");
    Input::BeginFrame();
    EXPECT_EQ(Input::compositionString(), "にほ");
    // Committing takes two calls, clearing the composition and sending the final text. Both take
    // effect in the same frame, so the text is neither missing nor shown twice.
    Input::InjectComposition("");
    Input::InjectText("日本");
    Input::BeginFrame();
    EXPECT_EQ(Input::compositionString(), "");
    EXPECT_EQ(Input::inputString(), "日本");
}

// Pointers gives one view over mouse and touch, so that code using it need not tell them apart.
// With no touches the list holds exactly one entry, the mouse, whether or not its button is down.
TEST_F(InputTest, MouseIsThePointerWhenNoFingerIsDown) {
    Input::InjectMouseMove({40, 60});
    Input::InjectMouseButton(0, Input::ButtonState::Down);
    Input::InjectMouseButton(1, Input::ButtonState::Down);  // only the left button presses the pointer
    Input::BeginFrame();
    auto pointers = Input::Pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].id, Pointer::kMouseId);
    EXPECT_EQ(pointers[0].position, Vector2(40, 60));
    EXPECT_TRUE(pointers[0].pressed);
    EXPECT_TRUE(pointers[0].pressedThisFrame);

    Input::InjectMouseMove({45, 50});
    Input::BeginFrame();
    pointers = Input::Pointers();
    // The delta is the change since the previous frame: 45 - 40 = 5 and 50 - 60 = -10.
    EXPECT_EQ(pointers[0].delta, Vector2(5, -10));
    EXPECT_TRUE(pointers[0].pressed);
    EXPECT_FALSE(pointers[0].pressedThisFrame);

    Input::InjectMouseButton(0, Input::ButtonState::Up);
    Input::BeginFrame();
    pointers = Input::Pointers();
    EXPECT_FALSE(pointers[0].pressed);
    EXPECT_TRUE(pointers[0].releasedThisFrame);
    // The mouse did not move this frame, so the earlier delta must not linger.
    EXPECT_EQ(pointers[0].delta, Vector2::zero);
}

TEST_F(InputTest, TouchesAreThePointersWhileAnyFingerIsDown) {
    Input::InjectMouseMove({1, 1});
    Input::InjectTouch(4, {200, 300}, TouchPhase::Began);
    Input::InjectTouch(5, {600, 300}, TouchPhase::Began);
    Input::BeginFrame();
    // The mouse was moved too, but it is left out while touches exist; otherwise one action could
    // be handled twice.
    auto pointers = Input::Pointers();
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0].id, 4);
    EXPECT_EQ(pointers[1].id, 5);
    EXPECT_TRUE(pointers[0].pressed && pointers[0].pressedThisFrame);

    Input::InjectTouch(4, {210, 300}, TouchPhase::Ended);
    Input::InjectTouch(5, {600, 300}, TouchPhase::Canceled);
    Input::BeginFrame();
    pointers = Input::Pointers();
    // Fingers that lift or are cancelled this frame are still listed, since this is the one frame
    // in which their release can be seen.
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_TRUE(pointers[0].releasedThisFrame);
    EXPECT_FALSE(pointers[0].pressed);
    EXPECT_FALSE(pointers[0].canceled);
    // The Ended event itself carries a new position, 210 against 200, so the delta is filled in
    // without a separate move.
    EXPECT_EQ(pointers[0].delta, Vector2(10, 0));
    EXPECT_TRUE(pointers[1].releasedThisFrame);
    // A cancelled pointer counts as released as well, so code that acts on a release has to look
    // at this flag to tell the two apart.
    EXPECT_TRUE(pointers[1].canceled);

    Input::BeginFrame();
    pointers = Input::Pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].id, Pointer::kMouseId);
    // The mouse returns at the position it was given before the touches began; touches do not move
    // it.
    EXPECT_EQ(pointers[0].position, Vector2(1, 1));
}

TEST_F(InputTest, KeyNamesRoundTripAndUnknownNamesAreNone) {
    for (KeyCode key : {KeyCode::Return, KeyCode::A, KeyCode::Alpha7, KeyCode::F12, KeyCode::KeypadEnter,
                        KeyCode::RightControl, KeyCode::Slash}) {
        EXPECT_EQ(engine::KeyCodeFromName(engine::KeyCodeName(key)), key) << engine::KeyCodeName(key);
    }
    // Lookup ignores case but needs the exact name: "Enter" is not an alias of Return. A value
    // outside the enumeration is named "None", so the result can still be printed.
    EXPECT_EQ(engine::KeyCodeFromName("return"), KeyCode::Return);
    EXPECT_EQ(engine::KeyCodeFromName("ESCAPE"), KeyCode::Escape);
    EXPECT_EQ(engine::KeyCodeFromName("Enter"), KeyCode::None);
    EXPECT_EQ(engine::KeyCodeFromName(""), KeyCode::None);
    EXPECT_EQ(engine::KeyCodeName(static_cast<KeyCode>(9999)), "None");
}

TEST_F(InputTest, OutOfRangeQueriesAreHarmless) {
    // Created before the calls below so that it catches what they log.
    testing_support::LogCapture log;
    Input::InjectMouseButton(7, Input::ButtonState::Down);
    Input::InjectKey(KeyCode::None, Input::ButtonState::Down);
    Input::InjectTouch(9, {1, 1}, TouchPhase::Moved);  // a finger that never began
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    // Neither the None key nor button 7 may count as held, or anyKey would stay true with no valid
    // key to release.
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
    // Asking for a touch that does not exist yields one with finger id -1, which no listed finger
    // here uses.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    // The whole series of bad calls logs exactly one error, so most of them are ignored silently.
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
