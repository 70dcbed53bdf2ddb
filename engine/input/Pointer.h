#pragma once
// A touch or the mouse seen the same way, for code that only cares where the player points and
// presses (the UI event system, drags and carousels).
#include "engine/math/Vector2.h"

namespace engine {

struct Pointer {
    // The touch's finger id, or kMouseId for the mouse.
    static constexpr int kMouseId = -1;

    int id = kMouseId;
    // Screen pixels, origin at the bottom-left corner, y up.
    Vector2 position;
    Vector2 delta;
    // Held down now: the finger is on the screen, or the left mouse button is down.
    bool pressed = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    // The release was the system taking the touch away, not the player lifting the finger:
    // it should not count as a click.
    bool canceled = false;
};

}  // namespace engine
