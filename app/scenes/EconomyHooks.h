#pragma once
// The automation entry points of the economy in scene 1, registered while the scene lives:
// "start-game" enters the game as a signed-in player would (until sign-in exists, scripts have
// no other way in), "energy N" sets the energy amount as a change of the game would, and
// "house-state" logs the house standing and the house saved ("House: 2 rooms, characters Mira,
// Bea; saved 2 rooms, characters Mira, Bea"), so a script can tell a restore brought the house
// back. It owns nothing but its registrations.
#include "engine/core/Behaviour.h"

namespace app {

class EconomyHooks : public engine::Cloneable<EconomyHooks> {
public:
    static constexpr const char* kStartGame = "start-game";
    static constexpr const char* kEnergy = "energy";
    static constexpr const char* kHouseState = "house-state";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
