#include "engine/core/GameObject.h"
#include "app/scenes/Scenes.h"

namespace app {

void BuildGameScene(engine::Scene&) {
    // The game's managers, world and interface are added here by the subsystems as they land.
    engine::GameObject::Create("Game");
}

}  // namespace app
