#pragma once
// A marker on a panel that must keep the free camera still while it is open: showing the panel
// turns camera control off, hiding the panel itself turns it back on. Hiding only a parent of the
// panel leaves control off, because the panel still counts as open inside its hidden parent.
#include <functional>

#include "engine/core/Behaviour.h"

namespace Scripts::UI {

class DisableControl : public engine::Cloneable<DisableControl> {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Turns the menu switcher's free camera input on or off.
    static void SetCameraControl(bool on);

    // How the markers reach the free camera, which the menu switcher (src/game, above this
    // folder) holds: the switcher lends it when it wakes. Unset, no camera is turned.
    static inline std::function<void(bool on)> cameraControl;
};

}  // namespace Scripts::UI
