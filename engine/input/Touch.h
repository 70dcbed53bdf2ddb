#pragma once
// One finger on the screen as the current frame sees it, as Input reports it.
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // The backend's id for the finger; stable from Began to Ended, then free for reuse.
    int fingerId = -1;
    // Screen pixels, origin at the bottom-left corner, y up.
    Vector2 position;
    // Movement since the previous frame (zero in the Began frame).
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // Seconds since this touch last changed (began or moved); 0 in the Began frame.
    float deltaTime = 0.0f;
    // 1 for a single tap; 2, 3... when this touch began soon after a tap at the same place.
    int tapCount = 1;
};

}  // namespace engine
