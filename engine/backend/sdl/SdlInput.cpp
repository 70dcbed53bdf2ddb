/*
 * SDL events are turned into engine coordinates and codes here and passed straight on to the Input
 * functions or the Application; no event is queued. Positions depend on the scale and drawable
 * size stored by SetGeometry, so it has to run at start and after a resize. Handle gives real
 * fingers small ids through FingerId and sends wheel events to HandleWheel, which keeps a pair of
 * made-up touches going until EndPinch or CancelTouches closes them. Update has to be called
 * regularly, because a wheel that stops turning sends no event that could end the pinch.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/backend/sdl/SdlKeyMap.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// SDL numbers the middle button 2 and the right one 3, so the engine's order needs a table. Other
// buttons give -1, and Handle drops those before they change the stored mouse position.
int EngineButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Keys whose auto-repeat a text field acts on; the engine counts a key going down once, so a
// repeat is passed on as a release followed by a new press.
bool RepeatsInText(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace:
        case KeyCode::Delete:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow: return true;
        default: return false;
    }
}

}  // namespace

void SdlInput::SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // A size of zero or less becomes one pixel, so later conversions still work with a positive
    // drawable.
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : 1;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : 1;
    // A 540 x 960 window with a 1080 x 1920 drawable gives a scale of 2 on both axes. The check on
    // the window size prevents a division by zero.
    scaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight) : 1.0f;
}

// SDL counts y down from the top and the engine counts it up from the bottom. With a scale of 2
// and a drawable 1920 high, the window point (100, 50) becomes (200, 1820).
Vector2 SdlInput::FromWindow(float x, float y) const {
    return Vector2(x * scaleX_, static_cast<float>(drawableHeight_) - y * scaleY_);
}

// SDL reports fingers as fractions of the window, so the drawable size alone is enough and the
// scale is not used: (0.5, 0.25) on 1080 x 1920 gives (540, 1440).
Vector2 SdlInput::FromNormalised(float x, float y) const {
    return Vector2(x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_));
}

// The device is part of the key because two touch devices may use the same finger number. Without
// 'allocate', an unknown finger gives -1, which is how a motion or lift after CancelTouches gets
// ignored.
int SdlInput::FingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate) {
    const auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The smallest id not in use, as touch screens number their fingers.
    int id = 0;
    // The map is sorted by key and not by id, so the scan starts over after each increase. With
    // stored ids 1, 0 in map order, 0 is taken, then 1 is found on the second pass, and 2 is the
    // result.
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [k, v] : fingers_) {
            if (v == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    fingers_.emplace(key, id);
    return id;
}

void SdlInput::Handle(const SDL_Event& event, double now) {
    switch (event.type) {
        case SDL_QUIT: app_.Quit(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app_.SetFocus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The cancelled touches are injected before components hear that the focus is
                // gone.
                CancelTouches();
                app_.SetFocus(false);
            }
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) app_.Quit();
            break;
        case SDL_MOUSEMOTION:
            // SDL marks mouse events it makes up from touches with this id. Letting them through
            // would report one finger both as a touch and as the mouse.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ = FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            Input::InjectMouseMove(mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = EngineButton(event.button.button);
            if (button < 0) break;
            // A button event carries its own position, so the pointer is moved there first and the
            // press lands in the right place even without a motion event before it.
            mouse_ = FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            Input::InjectMouseMove(mouse_);
            Input::InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN ? Input::ButtonState::Down
                                                                               : Input::ButtonState::Up);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            HandleWheel(event.wheel, now);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            const int id = FingerId(event.tfinger.touchId, event.tfinger.fingerId, down);
            if (id < 0) break;
            const Vector2 position = FromNormalised(event.tfinger.x, event.tfinger.y);
            // The last position is kept because CancelTouches has no event to take one from.
            fingerPositions_[id] = position;
            if (event.type == SDL_FINGERUP) {
                Input::InjectTouch(id, position, TouchPhase::Ended);
                // The id is released after the touch has ended, so the next finger to go down can
                // take it again.
                fingers_.erase(std::make_pair(event.tfinger.touchId, event.tfinger.fingerId));
                fingerPositions_.erase(id);
            } else {
                Input::InjectTouch(id, position, down ? TouchPhase::Began : TouchPhase::Moved);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = SdlKeyMap::ToKeyCode(event.key.keysym.sym);
            const bool down = event.type == SDL_KEYDOWN;
            // Letting go of either Ctrl key ends the pinch, even while the other is still held.
            if (!down && (key == KeyCode::LeftControl || key == KeyCode::RightControl) && pinch_.active) EndPinch();
            if (key == KeyCode::None) break;
            if (down && event.key.repeat) {
                // Repeats of other keys are dropped, so holding such a key counts as one press.
                if (!RepeatsInText(key)) break;
                Input::InjectKey(key, Input::ButtonState::Up);
            }
            Input::InjectKey(key, down ? Input::ButtonState::Down : Input::ButtonState::Up);
            break;
        }
        case SDL_TEXTINPUT:
            // Committed text replaces whatever the IME was still composing.
            Input::InjectComposition("");
            Input::InjectText(event.text.text);
            break;
        case SDL_TEXTEDITING: Input::InjectComposition(event.edit.text); break;
        default: break;
    }
}

void SdlInput::HandleWheel(const SDL_MouseWheelEvent& wheel, double now) {
    float x = wheel.preciseX;
    float y = wheel.preciseY;
    // With a flipped wheel SDL reports both axes with the opposite sign; turning them back gives
    // the same zoom and scroll direction on either setting.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
    }
    if ((SDL_GetModState() & KMOD_CTRL) == 0) {
        Input::InjectScroll(Vector2(x, y));
        return;
    }
    // A purely sideways movement neither starts a pinch nor keeps a running one alive.
    if (y == 0.0f) return;
    if (!pinch_.active) {
        pinch_.active = true;
        // The centre stays where the mouse was when the pinch began, even if the mouse moves on.
        // Both touches begin at the starting distance, and the code below then applies this first
        // wheel step as a move.
        pinch_.centre = mouse_;
        pinch_.distance = kPinchStartDistance;
        const Vector2 half(pinch_.distance * 0.5f, 0.0f);
        Input::InjectTouch(kPinchFingerA, pinch_.centre - half, TouchPhase::Began);
        Input::InjectTouch(kPinchFingerB, pinch_.centre + half, TouchPhase::Began);
    }
    pinch_.lastWheel = now;
    // Wheel up spreads the fingers (zooms in), as on a touch screen.
    pinch_.distance = std::max(10.0f, pinch_.distance * std::pow(kPinchStepFactor, y));
    // One notch up takes a distance of 200 to 220, which puts the fingers 110 pixels either side
    // of the centre; one notch down gives about 182. The lower limit of 10 keeps them from
    // meeting.
    const Vector2 half(pinch_.distance * 0.5f, 0.0f);
    Input::InjectTouch(kPinchFingerA, pinch_.centre - half, TouchPhase::Moved);
    Input::InjectTouch(kPinchFingerB, pinch_.centre + half, TouchPhase::Moved);
}

void SdlInput::EndPinch() {
    if (!pinch_.active) return;
    const Vector2 half(pinch_.distance * 0.5f, 0.0f);
    Input::InjectTouch(kPinchFingerA, pinch_.centre - half, TouchPhase::Ended);
    Input::InjectTouch(kPinchFingerB, pinch_.centre + half, TouchPhase::Ended);
    // The reset makes a second call do nothing and lets the next Ctrl + wheel start from the
    // initial distance.
    pinch_ = Pinch{};
}

void SdlInput::Update(double now) {
    // 'now' has to come from the same clock as the time given to Handle. A last wheel step at 5.0
    // s ends the pinch at the first update from about 5.3 s on.
    if (pinch_.active && now - pinch_.lastWheel >= kPinchIdleSeconds) EndPinch();
}

void SdlInput::CancelTouches() {
    for (const auto& [id, position] : fingerPositions_) Input::InjectTouch(id, position, TouchPhase::Canceled);
    fingers_.clear();
    fingerPositions_.clear();
    if (pinch_.active) {
        const Vector2 half(pinch_.distance * 0.5f, 0.0f);
        Input::InjectTouch(kPinchFingerA, pinch_.centre - half, TouchPhase::Canceled);
        Input::InjectTouch(kPinchFingerB, pinch_.centre + half, TouchPhase::Canceled);
        pinch_ = Pinch{};
    }
}

}  // namespace engine
