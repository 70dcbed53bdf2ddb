#pragma once
// The test double of haptics: a device whose motor always answers, counting every light tap so a
// test can check that the game tapped exactly when it should.
#include "platform/device/Haptics.h"

namespace testing_support {

class CountingHaptics : public platform::device::Haptics {
public:
    bool LightTap() override {
        ++lightTaps;
        return true;
    }

    int lightTaps = 0;
};

}  // namespace testing_support
