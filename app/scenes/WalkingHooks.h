#pragma once
// The automation entry point of walking and direct control: "walk-state" logs where the free
// camera's active character stands and faces, how fast its animation walks, and whether it is
// walking to a tapped point or steered directly (and whether its control input is paused), so
// scenarios can check a walk as a player sees it; "toy-state" logs where the loose bodies of
// the free camera's room lie (room axes); "floor-check [saved]" fails unless every character of
// the house stands on something over its own room's floor (and, with "saved", the save keeps
// each over its room's floor). Owns nothing but its registrations.
#include "engine/core/Behaviour.h"

namespace app {

class WalkingHooks : public engine::Cloneable<WalkingHooks> {
public:
    static constexpr const char* kWalkState = "walk-state";
    static constexpr const char* kToyState = "toy-state";
    static constexpr const char* kFloorCheck = "floor-check";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
