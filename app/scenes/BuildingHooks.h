#pragma once
// The automation entry point of the building screen: "room-pictures drawn" fails unless every
// choice of the room panel shows its room as the renderer drew it, "room-pictures painted"
// unless every choice shows the painted picture it was built with. Owns nothing but its
// registration.
#include "engine/core/Behaviour.h"

namespace app {

class BuildingHooks : public engine::Cloneable<BuildingHooks> {
public:
    static constexpr const char* kRoomPictures = "room-pictures";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
