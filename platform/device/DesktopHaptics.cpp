/*
 * Counts each request and returns false, testing the count before its increment to log only once.
 */
#include "platform/device/DesktopHaptics.h"

#include "engine/core/Log.h"

namespace platform::device {

bool DesktopHaptics::LightTap() {
    if (requestedTaps_++ == 0)
        engine::Log("Haptics: this computer has no vibration motor; haptic taps are not felt here");
    return false;
}

}  // namespace platform::device
