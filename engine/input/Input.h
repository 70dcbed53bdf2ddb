#pragma once
// Polled input for the current frame: the mouse, touches, keys and typed text. Backends and
// tests inject raw events at any time; BeginFrame, called by the application once at the start
// of each frame, turns the queued events into the state that every query of that frame sees.
// Owns the event queue and the frame's state (process-wide).
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Pointer.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

namespace engine {

// Coordinates are screen pixels with the origin at the bottom-left corner and y up, the same
// screen space as the cameras and the UI; a backend whose window reports top-left coordinates
// flips y before injecting.
//
// One change per frame: each mouse button, key and finger changes at most once per frame, so
// no press is lost however short it was. An event that would change it a second time (a click
// whose press and release both arrived since the last frame, a touch that began and moved) waits
// in the queue, together with everything after it from the same source (the mouse, the keyboard,
// that finger), for the next frame. Moves of the mouse or of a held finger within a frame are
// merged, and a finger that moves and lifts in one frame reports Ended at its last position.
//
// Text: inputString is the text typed this frame (UTF-8). Text typed after an editing key
// (Backspace, Delete, Return, KeypadEnter, Tab, the arrows, Home, End) went down in the same
// frame waits for the next frame, so a text field that applies the frame's text before its
// editing keys keeps the player's order. The IME composition (the text still being composed,
// not yet typed) is state: it stays until the backend changes or clears it.
//
// Touches are listed in the order they began; an Ended or Canceled touch is listed for its one
// frame and is gone the next. Only mouse buttons 0 (left), 1 (right) and 2 (middle) are kept.
//
// Main thread only, like the scene: backends inject from the thread that runs the frame loop.
class Input {
public:
    static constexpr int kMouseButtonCount = 3;
    // A touch counts as the next tap of a series when it begins within this time and distance
    // of where the previous tap ended.
    static constexpr float kMultiTapSeconds = 0.5f;
    static constexpr float kMultiTapPixels = 50.0f;

    // Called once per frame before anything reads input. The time since the previous frame
    // (unscaled seconds) drives Touch::deltaTime and multi-tap counting.
    static void BeginFrame(float unscaledDeltaTime = 0.0f);
    // Forgets every queued event and all state, as at start-up.
    static void Reset();

    // Injection, for backends, the automation runner and tests.
    enum class ButtonState { Down, Up };
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, ButtonState state);
    static void InjectScroll(Vector2 delta);
    // Began, Moved, Ended or Canceled; a Stationary event changes nothing (a held finger that
    // did not move reports Stationary by itself).
    static void InjectTouch(int fingerId, Vector2 position, TouchPhase phase);
    static void InjectKey(KeyCode key, ButtonState state);
    static void InjectText(std::string_view utf8);
    static void InjectComposition(std::string_view utf8);

    // The mouse.
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Touches.
    static int touchCount();
    // The i-th touch of this frame; an index out of range is logged and gives an empty touch.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Keys.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Text.
    static const std::string& inputString();
    static const std::string& compositionString();

    // The touches when there are any, otherwise the mouse as one pointer (id Pointer::kMouseId)
    // driven by its left button.
    static std::vector<Pointer> Pointers();
};

}  // namespace engine
