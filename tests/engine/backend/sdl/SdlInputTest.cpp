/*
 * Feeds made-up SDL events through the real queue and checks what the engine's Input reports after
 * a step. The static helpers build one zeroed event each, filling in the fields these tests need,
 * and Push queues a copy; nothing reaches Input until Step runs. SDL counts y from the top while
 * Input counts from the bottom, so expected positions are flipped against the window height.
 * Modifier keys are state global to SDL, set apart from the events. The key map is tested on its
 * own, without a window.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlKeyMap.h"
#include "engine/backend/sdl/SystemLeakScope.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HiddenWindow.h"

namespace engine {
namespace {

// Expected touch positions derive from this size, as finger events carry fractions of it.
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// Events go through SDL's own queue and the backend's Input phase, as they do in the game.
class SdlInputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto opened = testing_support::OpenHiddenWindow(app(), kWidth, kHeight);
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 core context could be created here: " << opened.error().text;
        backend = std::move(opened).value();
        // Opening a window can queue events of its own, such as focus and size changes. They are
        // dropped so that a test sees what it pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        // A failed assertion in the pinch test can return with Ctrl still set, and the state would
        // carry over into later tests in the same process.
        SDL_SetModState(KMOD_NONE);
        backend.reset();
        testing_support::EngineTest::TearDown();
    }

    static void Push(SDL_Event event) {
        const SystemLeakScope sdlQueue;
        SDL_PushEvent(&event);
    }
    // A device id of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks mouse events that SDL
    // derives from touches.
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // x and y are fractions from 0 to 1 of the window, with y counted from the top. The fixed
    // touch id puts all fingers on one device.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Wheel(float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The whole-number field loses any fraction, for example 0.5 becomes 0, while preciseY
        // keeps it.
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseY = y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return e;
    }
    // Pushing a key event does not change SDL's modifier state, so tests involving Ctrl also call
    // SDL_SetModState.
    static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event TextEvent(Uint32 type, const char* text) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_TEXTINPUT) {
            // The event starts zeroed and the last byte is never written, so even text cut to fit
            // stays null-terminated.
            std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        } else {
            std::strncpy(e.edit.text, text, sizeof(e.edit.text) - 1);
        }
        return e;
    }

    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlInputTest, MouseIsInScreenPixelsFromTheBottomAndTouchMiceAreDropped) {
    Push(Motion(10, 20));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    Step();
    // 20 pixels from the top of a 320 pixel window is 300 from the bottom.
    EXPECT_EQ(Input::mousePosition(), Vector2(10, kHeight - 20));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::Pointers().size(), 1u);
    EXPECT_TRUE(Input::Pointers()[0].pressed);

    // SDL's copy of a touch as a mouse must not move the pointer a second time.
    Push(Motion(200, 200, SDL_TOUCH_MOUSEID));
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 200, SDL_TOUCH_MOUSEID));
    Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(10, kHeight - 20));
    // The dropped release leaves the left button held from the first step.
    EXPECT_TRUE(Input::GetMouseButton(0));

    // No motion event comes first: the button event's own coordinates must move the pointer to x
    // 30, y 280.
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(30, kHeight - 40));
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithSmallIdsInPixels) {
    Push(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // 0.25 of 240 is 60; 0.75 down from the top leaves 0.25 of 320, which is 80.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 80));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Push(Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for one step, so that its end can be seen, and is removed on the
    // next.
    Step();
    ASSERT_EQ(Input::touchCount(), 1);

    // The freed id is handed to the next finger.
    Push(Finger(SDL_FINGERDOWN, 9003, 0.1f, 0.1f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The new finger comes second in the list but has id 0, as the remaining finger keeps id 1.
    // The index passed to GetTouch is therefore not the finger id.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlInputTest, ControlWheelPinchesTwoTouchesThatLiftWhenTheWheelRestsOrControlIsReleased) {
    // The pointer position becomes the midpoint of the pinch. At half the window height, y is 160
    // from either edge.
    Push(Motion(120, 160));
    Step();
    SDL_SetModState(KMOD_LCTRL);
    Push(Wheel(1.0f));
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    const float started = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    // The first step shows the touches at the starting distance, before the wheel has moved them,
    // so a pinch has a baseline to be measured from.
    EXPECT_FLOAT_EQ(started, SdlInput::kPinchStartDistance);
    EXPECT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f, Vector2(120, 160));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    const float spread = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    EXPECT_GT(spread, started);

    // After one notch up, three down leave a net of two down, which brings the touches closer than
    // they started.
    Push(Wheel(-3.0f));
    Step();
    EXPECT_LT(Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position), started);

    // A still wheel ends the pinch by itself.
    StepSeconds(static_cast<float>(SdlInput::kPinchIdleSeconds) + 0.1f);
    EXPECT_EQ(Input::touchCount(), 0);

    Push(Wheel(1.0f));
    // The second step takes the touches past their first phase, so the release below ends a pinch
    // that is under way.
    Step(2);
    ASSERT_EQ(Input::touchCount(), 2);
    // Both parts are needed to imitate a real release: the global state and the key event that
    // reports it.
    SDL_SetModState(KMOD_NONE);
    Push(Key(SDL_KEYUP, SDLK_LCTRL));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // Without Ctrl the wheel scrolls.
    Push(Wheel(2.0f));
    Step();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
}

TEST_F(SdlInputTest, KeysTextCompositionAndFocus) {
    Push(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    // A held Backspace repeats as a new press, so text fields keep deleting.
    Push(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    Step();
    // The repeat is spread over two steps, a release and then a press, because a key that is
    // already held cannot go down again.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));

    Push(TextEvent(SDL_TEXTEDITING, "ka"));
    Step();
    EXPECT_EQ(Input::compositionString(), "ka");
    Push(TextEvent(SDL_TEXTINPUT, "\xE3\x81\x8B"));
    Step();
    // Committed text arrives as its UTF-8 bytes unchanged, and it clears the unfinished
    // composition.
    EXPECT_EQ(Input::inputString(), "\xE3\x81\x8B");
    EXPECT_EQ(Input::compositionString(), "");

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // The event names the backend's own window, as a window event is meant for one particular
    // window.
    focus.window.windowID = backend->window().id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Step();
    EXPECT_FALSE(app().hasFocus());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    Step();
    EXPECT_TRUE(app().hasFocus());
}

TEST(SdlKeyMapTest, TranslatesLayoutKeysToEngineKeys) {
    // Keypad 0 has its own row because SDL numbers the keypad 1 to 9 and then 0, so it does not
    // precede 1 as the top-row digit does. Print Screen stands for keys without an engine
    // counterpart, which map to None.
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
        {SDLK_KP_0, KeyCode::Keypad0},  {SDLK_KP_1, KeyCode::Keypad1},  {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_LGUI, KeyCode::LeftCommand}, {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_SLASH, KeyCode::Slash},   {SDLK_PRINTSCREEN, KeyCode::None},
    };
    for (const auto& [sdl, engine] : cases) EXPECT_EQ(SdlKeyMap::ToKeyCode(sdl), engine) << SDL_GetKeyName(sdl);
}

}  // namespace
}  // namespace engine
