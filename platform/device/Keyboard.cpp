/*
 * Stores one process-wide keyboard height and tells listeners when it changes.
 */
#include "platform/device/Keyboard.h"

#include <algorithm>

namespace platform::device {

namespace {
int height = 0;
}

int Keyboard::Height() { return height; }

void Keyboard::SetHeight(int pixels) {
    pixels = std::max(pixels, 0);
    if (pixels == height) return;
    // Stored before the event is raised, so a listener that calls Height() gets the new value.
    height = pixels;
    HeightChanged().Invoke(height);
}

engine::Event<int>& Keyboard::HeightChanged() {
    static engine::Event<int> changed;
    return changed;
}

void Keyboard::Reset() {
    height = 0;
    HeightChanged().RemoveAllListeners();
}

}  // namespace platform::device
