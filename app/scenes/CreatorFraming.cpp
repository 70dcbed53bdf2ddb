#include "app/scenes/CreatorFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"

namespace app {

using engine::Vector3;
using Scripts::Player::PlayerCustomize;

void CreatorFraming::Start() {
    // Kept in the parent's axes: the views ride on the free camera's rig, so the close-up stays
    // with the room the rig stands at instead of returning to the first room.
    authoredPosition_ = transform()->localPosition();
    authoredRotation_ = transform()->localRotation();
    started_ = true;
}

engine::Quaternion CreatorFraming::FramingRotation(const PlayerCustomize& model) const {
    // The authored close-up looks at a model resting at restYaw; a model turned another way is
    // seen from the same side of it, so the creator always shows its face.
    const engine::Transform* parent = transform()->parent();
    const engine::Quaternion authored = parent ? parent->rotation() * authoredRotation_ : authoredRotation_;
    const float yaw = model.transform()->eulerAngles().y - restYaw;
    return engine::Quaternion::Euler(0.0f, yaw, 0.0f) * authored;
}

Vector3 CreatorFraming::FramingPosition(const PlayerCustomize& model) const {
    const Vector3 feet = model.transform()->position();
    const float top = model.headPos ? model.headPos->position().y : feet.y + 1.5f;
    const float height = std::max(top - feet.y, 0.5f) * (1.0f + 2.0f * margin);
    // A standing figure is a little over half as wide as it is tall, arms included.
    const float width = height * 0.6f;
    const Vector3 centre(feet.x, (feet.y + top) * 0.5f, feet.z);

    const auto* view = GetComponent<engine::VirtualCamera>();
    const float fov = view ? view->fieldOfView : 40.0f;
    const float tanHalf = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
    const engine::Rect free = layout ? layout->FreeViewport() : engine::Rect(0, 0, 1, 1);
    const float byHeight = height / (2.0f * tanHalf * std::max(free.height, 0.05f));
    const float byWidth = width / (2.0f * tanHalf * aspect * std::max(free.width, 0.05f));
    const float distance = std::max(byHeight, byWidth);

    // The centre of the free part, in the camera's picture from -1 to 1.
    const float ndcX = (free.x + free.width * 0.5f) * 2.0f - 1.0f;
    const float ndcY = (free.y + free.height * 0.5f) * 2.0f - 1.0f;
    const engine::Quaternion rotation = FramingRotation(model);
    const Vector3 forward = rotation * Vector3::forward;
    const Vector3 right = rotation * Vector3::right;
    const Vector3 up = rotation * Vector3::up;
    return centre - forward * distance - right * (ndcX * distance * tanHalf * aspect) - up * (ndcY * distance * tanHalf);
}

void CreatorFraming::LateUpdate() {
    if (!started_) return;
    const PlayerCustomize* model = nullptr;
    if (layout && layout->gameObject()->activeInHierarchy())
        if (Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get()) model = menu->playerCustomize.get();
    const engine::Transform* parent = transform()->parent();
    const Vector3 home = parent ? parent->TransformPoint(authoredPosition_) : authoredPosition_;
    const engine::Quaternion homeRotation = parent ? parent->rotation() * authoredRotation_ : authoredRotation_;
    const Vector3 goal = model ? FramingPosition(*model) : home;
    const engine::Quaternion goalRotation = model ? FramingRotation(*model) : homeRotation;
    const float blend = 1.0f - std::exp(-followRate * engine::Time::deltaTime());
    transform()->SetPositionAndRotation(Vector3::Lerp(transform()->position(), goal, blend),
                                        engine::Quaternion::Slerp(transform()->rotation(), goalRotation, blend));
}

}  // namespace app
