#include "src/ui/DisableControl.h"

#include "engine/core/GameObject.h"
#include "src/characters/CameraController.h"
#include "src/game/MenuGame.h"

namespace Scripts::UI {

void DisableControl::OnEnable() {
    if (gameObject()->activeSelf()) SetCameraControl(false);
}

void DisableControl::OnDisable() {
    if (!gameObject()->activeSelf()) SetCameraControl(true);
}

void DisableControl::SetCameraControl(bool on) {
    MenuGame* menu = MenuGame::instance.get();
    if (menu && menu->cameraController) menu->cameraController->isActive = on;
}

}  // namespace Scripts::UI
