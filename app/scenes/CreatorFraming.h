#pragma once
// Moves the creator's close-up view so the whole model being edited stands in the part of the
// screen the creator's sheet leaves free, and back to the view's authored place when the sheet
// is hidden (the start menu's close-up). It glides rather than jumps, since the camera follows
// the view exactly. Keeps the authored pose; the view, the sheet and the models are scene objects.
#include "app/scenes/CreatorLayout.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Scripts::Player {
class PlayerCustomize;
}

namespace app {

class CreatorFraming : public engine::Cloneable<CreatorFraming> {
public:
    // The creator's sheet: the view frames the model while it is shown.
    engine::Ref<CreatorLayout> layout;
    // How quickly the view closes on its goal, per second.
    float followRate = 5.0f;
    // Room left around the model, as a fraction of its size.
    float margin = 0.18f;
    // The yaw (degrees) of the model the close-up was authored for: characters rest at it.
    float restYaw = 165.0f;

    void Start() override;
    // Before the camera brain, which is later in the scene, reads the view.
    void LateUpdate() override;

    // Where the view should stand to show the model inside the free part of the screen.
    engine::Vector3 FramingPosition(const Scripts::Player::PlayerCustomize& model) const;

    // Which way the view looks at the model: the authored look, turned with the model.
    engine::Quaternion FramingRotation(const Scripts::Player::PlayerCustomize& model) const;

private:
    engine::Vector3 authoredPosition_;
    engine::Quaternion authoredRotation_;
    bool started_ = false;
};

}  // namespace app
