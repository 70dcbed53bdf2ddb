#pragma once
// The economy's part of scene 1: the energy meter in the game menu under its top bar (a tap
// offers a video for a full bar), the energy and rewarded-video managers, and the full-screen promotional
// panel on top of everything, which the desktop build shows as its rewarded video.
#include <vector>

#include "app/scenes/GameServices.h"
#include "engine/core/GameObject.h"

class AdsManager;
class LimitStamina;

namespace Scripts::World {
class ObjectItem;
}

namespace app {

class UiKit;

struct EconomyScene {
    LimitStamina* limitStamina = nullptr;
    // On an inactive object: entering the game activates it.
    AdsManager* ads = nullptr;
};

// Builds under canvas (the promotional panel, last, so it covers the rest) and into gameMenu; rooms are the room templates whose pictures the promotion shows.
// The rewarded-video manager uses the advertising client and settings of `services`.
EconomyScene BuildEconomy(const UiKit& ui, engine::Transform* canvas, engine::GameObject* gameMenu,
                          const std::vector<Scripts::World::ObjectItem*>& rooms, const GameServices& services);

}  // namespace app
