#include "src/ui/HoldCameraWhileShown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "src/ui/DisableControl.h"

namespace Scripts::UI {

void HoldCameraWhileShown::OnEnable() { DisableControl::SetCameraControl(false); }

void HoldCameraWhileShown::OnDisable() {
    engine::Scene* scene = gameObject()->scene();
    // A panel shown in the same swap that hides this sheet keeps the camera resting.
    if (scene && !scene->FindObjectsOfType<DisableControl>().empty()) return;
    DisableControl::SetCameraControl(true);
}

}  // namespace Scripts::UI
