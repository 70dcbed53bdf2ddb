/*
 * Connects a list of buttons to a scene load by index, logging an error when the load is refused.
 */
#include "src/game/LoadOtherScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace Scripts::UI {

void LoadOtherScene::Start() {
    // The listener tests this reference, so a press after the component is gone does nothing.
    engine::Ref<LoadOtherScene> self = this;
    for (const auto& button : buttons)
        if (button) button->onClick.AddListener([self] { if (self) self->Load(); });
}

void LoadOtherScene::Load() {
    if (!engine::SceneManager::Load(sceneIndex))
        engine::LogError("LoadOtherScene: scene " + std::to_string(sceneIndex) + " is not part of the game");
}

}  // namespace Scripts::UI
