/*
 * Hands the scene manager the builder functions for scenes 0 and 1 without calling them; start-up
 * consists of one object carrying LoadScene.
 */
#include "app/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "src/game/LoadScene.h"

namespace app {

void RegisterScenes(engine::SceneManager& scenes) {
    scenes.Register(0, "Startup", BuildStartupScene);
    scenes.Register(1, "Game", BuildGameScene);
}

void BuildStartupScene(engine::Scene&) {
    engine::GameObject::Create("LoadScene")->AddComponent<LoadScene>();
}

}  // namespace app
