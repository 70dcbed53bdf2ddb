#pragma once
// The on-screen keyboard of the device: how many pixels of the screen's bottom it covers, and the
// news of every change, so panels can rise above it. A desktop has none, so the height stays 0
// unless a test or an automation script sets it. Process-wide, main thread only.
#include "engine/core/Event.h"

namespace platform::device {

class Keyboard {
public:
    // Pixels from the bottom edge of the screen; 0 when the keyboard is closed or there is none.
    static int Height();
    // A negative height counts as 0. Listeners hear only real changes.
    static void SetHeight(int pixels);
    // Raised with the new height.
    static engine::Event<int>& HeightChanged();
    // Closed, with no listeners (tests and new applications).
    static void Reset();
};

}  // namespace platform::device
