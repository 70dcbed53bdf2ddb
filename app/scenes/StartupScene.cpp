/*
 * Registers the startup scene at index 0 and the game scene at 1, whose builder keeps its own copy
 * of the services for later loads.
 */
#include "app/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "src/game/LoadScene.h"

namespace app {

void RegisterScenes(engine::SceneManager& scenes, const GameServices& services) {
    scenes.Register(0, "Startup", BuildStartupScene);
    scenes.Register(1, "Game", [services](engine::Scene& scene) { BuildGameScene(scene, services); });
}

void BuildStartupScene(engine::Scene&) {
    engine::GameObject::Create("LoadScene")->AddComponent<LoadScene>();
}

}  // namespace app
