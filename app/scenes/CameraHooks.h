#pragma once
// The automation entry points of the free camera. "house-row N" grows the house to N rooms side
// by side (one cell apart along x from the first room), each new room with a new character named
// "Guest K" (K the room's number), and the start menu's model the first room's "Guest 1" when no
// character was created yet, the way the room panel and the creator will; "house-cells X,Z ..."
// does the same with the new rooms at the given cells (in room sizes from the first room, x to
// the right, z away from the front), for houses that grow front and back; "camera-state"
// logs where the rig stands and who the active character is. Owns nothing but its registrations.
#include "engine/core/Behaviour.h"

namespace app {

class CameraHooks : public engine::Cloneable<CameraHooks> {
public:
    static constexpr const char* kHouseRow = "house-row";
    static constexpr const char* kHouseCells = "house-cells";
    static constexpr const char* kCameraState = "camera-state";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
