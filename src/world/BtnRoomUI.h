#pragma once
// One floating button of the room building screen: the placed copy that follows its spot on
// screen, the button on it, and the world position it stands for (a free spot or a room).
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"

namespace Scripts::UI::Build {

struct BtnRoomUI {
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::Button> btn;
    engine::Vector3 pos;
};

}  // namespace Scripts::UI::Build
