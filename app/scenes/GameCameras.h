#pragma once
// The cameras of scene 1 around the free camera rig: the rig carries the menu switcher's views
// so they travel with it from room to room, the near camera frames the near-camera target while
// the chat is open, the rooms get floor colliders for taps and the walking grid, the follow
// cameras wait behind the menu's views, and the character controls panel with the move toggle
// sits bottom right. The chat toggle is taken from the game menu when the conversation built one.
#include <vector>

#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "src/characters/CameraController.h"
#include "src/world/ObjectItem.h"

namespace app {

// The rooms' floors, for taps, the walking grid and walking characters. Before any room is
// placed: a copy made earlier would stand without one.
void AddFloors(const std::vector<Scripts::World::ObjectItem*>& roomTemplates);
void BuildCameraControls(const UiKit& ui, Scripts::UI::Controller::CameraController* rig, engine::Transform* views,
                         engine::GameObject* gameMenu);

}  // namespace app
