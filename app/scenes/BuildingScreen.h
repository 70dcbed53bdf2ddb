#pragma once
// The room building screen of scene 1 and its room panel: the Build button on the game menu's
// top bar, the button layer with its counter and Done button, the add and edit button templates,
// and the panel sheet with the room choices, the character entries and their controls.
namespace engine {
class GameObject;
class Transform;
}
namespace Scripts::UI::Build {
class CustomizeRoomUI;
}

namespace app {

class UiKit;

Scripts::UI::Build::CustomizeRoomUI* BuildBuildingScreen(const UiKit& ui, engine::Transform* canvas, engine::GameObject* gameMenu,
                                                         engine::Transform* templates);

}  // namespace app
