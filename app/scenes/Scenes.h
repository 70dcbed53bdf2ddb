#pragma once
// Scene 0 (start-up) and scene 1 (the game), built in code. Scene 1 is built with the services
// the caller chose (app/scenes/GameServices.h); the registration keeps a copy of them.
#include "app/scenes/GameServices.h"

namespace engine {
class SceneManager;
class Scene;
}

namespace app {

void RegisterScenes(engine::SceneManager& scenes, const GameServices& services);
void BuildStartupScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene, const GameServices& services);

}  // namespace app
