#pragma once
// A room the camera stands inside, other than the room in view, is not drawn: a close view of
// a room behind another (the zoomed-in close-up, the chat's near camera) stands in the front
// room, whose back wall and furniture would fill the picture. The characters living in that room
// are hidden with it; everything comes back as soon as the camera leaves it. Sits on the free
// camera's rig; owns only the list of what it hid.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace Scripts::UI::Controller {
class CameraController;
}

namespace app {

class RoomCutaway : public engine::Cloneable<RoomCutaway> {
public:
    // A room's cell: half its side, and the height up to which a camera counts as inside it.
    float roomHalfSize = 2.0f;
    float roomHeight = 2.6f;

    engine::Ref<Scripts::UI::Controller::CameraController> rig;

    void LateUpdate() override;
    void OnDisable() override;

    // The room hidden now, or null.
    engine::GameObject* hiddenRoom() const { return hiddenRoom_.get(); }

private:
    engine::GameObject* RoomAroundCamera() const;
    void Hide(engine::GameObject* room);
    void ShowAgain();

    engine::Ref<engine::GameObject> hiddenRoom_;
    std::vector<engine::Ref<engine::Renderer>> hidden_;
};

}  // namespace app
