#pragma once
// Scene 0 (start-up) and scene 1 (the game), built in code.
namespace engine {
class SceneManager;
class Scene;
}

namespace app {

void RegisterScenes(engine::SceneManager& scenes);
void BuildStartupScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);

}  // namespace app
