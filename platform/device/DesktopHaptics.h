#pragma once
// Haptics on a desktop computer. A desktop has no vibration motor, so a tap cannot be felt: every
// LightTap reports false, and the first one says so in the log once, so a missing buzz is never
// mistaken for a fault. It keeps only the count of taps it was asked for.
#include "platform/device/Haptics.h"

namespace platform::device {

class DesktopHaptics : public Haptics {
public:
    bool LightTap() override;

    // Taps asked for so far; none of them reached a motor.
    int requestedTaps() const { return requestedTaps_; }

private:
    int requestedTaps_ = 0;
};

}  // namespace platform::device
