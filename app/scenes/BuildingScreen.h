#pragma once
// The room building screen of scene 1 and its room panel: the Build button on the game menu's
// top bar, the button layer with its counter and Done button, the add and edit button templates,
// and the panel sheet with the room choices, the character entries and their controls. The
// choices show the rooms drawn by the game's renderer as the house view sees them (from
// `houseView`, against `mainCamera`'s background) when the run draws; painted pictures otherwise.
namespace engine {
class Camera;
class GameObject;
class Transform;
class VirtualCamera;
}
namespace Scripts::UI::Build {
class CustomizeRoomUI;
}

namespace app {

class UiKit;

Scripts::UI::Build::CustomizeRoomUI* BuildBuildingScreen(const UiKit& ui, engine::Transform* canvas, engine::GameObject* gameMenu,
                                                         engine::Transform* templates, const engine::VirtualCamera& houseView,
                                                         const engine::Camera& mainCamera);

}  // namespace app
