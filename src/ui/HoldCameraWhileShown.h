#pragma once
// A marker on a sheet that can be hidden either by itself or with the window around it (the
// chat): the free camera rests exactly while the sheet is shown. Giving control back waits for
// every other panel that rests the camera, so the order in which panels swap does not matter.
#include "engine/core/Behaviour.h"

namespace Scripts::UI {

class HoldCameraWhileShown : public engine::Cloneable<HoldCameraWhileShown> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Scripts::UI
