/*
 * Both callbacks test the object's own active flag, because hiding a parent raises OnDisable too
 * while that flag stays true.
 */
#include "src/ui/DisableControl.h"

#include "engine/core/GameObject.h"

namespace Scripts::UI {

void DisableControl::OnEnable() {
    if (gameObject()->activeSelf()) SetCameraControl(false);
}

void DisableControl::OnDisable() {
    if (!gameObject()->activeSelf()) SetCameraControl(true);
}

void DisableControl::SetCameraControl(bool on) {
    if (cameraControl) cameraControl(on);
}

}  // namespace Scripts::UI
