#pragma once
// Turns SDL's events into the engine's injected input: the mouse (as the mouse, which the input
// module also reports as a pointer), touch-screen fingers as touches in pixels, Ctrl + wheel as a
// two-finger pinch for desktops without a touch screen, keys, typed text and the IME composition,
// window focus and the close button. Window coordinates (points from the top-left) become screen
// pixels from the bottom-left of the drawable. Owns the finger id table and the pinch state.
#include <cstdint>
#include <map>
#include <utility>

#include <SDL_events.h>

#include "engine/math/Vector2.h"

namespace engine {

class Application;

class SdlInput {
public:
    // The simulated pinch's fingers use ids far from any real finger's.
    static constexpr int kPinchFingerA = 1000;
    static constexpr int kPinchFingerB = 1001;
    // The distance between the pinch's fingers when it starts, and the factor one wheel notch
    // spreads (or closes) them by.
    static constexpr float kPinchStartDistance = 200.0f;
    static constexpr float kPinchStepFactor = 1.1f;
    // A pinch ends when the wheel has been still this long, or when Ctrl is let go.
    static constexpr double kPinchIdleSeconds = 0.3;

    explicit SdlInput(Application& app) : app_(app) {}

    // The scale from window points to drawable pixels and the drawable's height (for the y flip).
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Handles one event; 'now' is the unscaled game time in seconds (for the pinch's idle end).
    void Handle(const SDL_Event& event, double now);
    // Once per frame after the events: ends a pinch whose wheel went idle.
    void Update(double now);
    // Ends every touch (the window lost focus, so the lifts would never arrive).
    void CancelTouches();

    bool pinching() const { return pinch_.active; }

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalised(float x, float y) const;
    int FingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate);
    void HandleWheel(const SDL_MouseWheelEvent& wheel, double now);
    void EndPinch();

    struct Pinch {
        bool active = false;
        Vector2 centre;
        float distance = 0.0f;
        double lastWheel = 0.0;
    };

    Application& app_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    Vector2 mouse_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    std::map<int, Vector2> fingerPositions_;
    Pinch pinch_;
};

}  // namespace engine
