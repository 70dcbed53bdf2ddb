#pragma once
// The coins' part of scene 1: the header row beside the energy meter (the balance, and the room
// slots once the account record is known; a tap opens the coin panel) and the coin panel itself:
// a video for a coin, a full energy bar, a room slot, and the backup and restore of the house.
#include "engine/core/GameObject.h"
#include "src/economy/GameNetwork.h"

namespace app {

class UiKit;

// Builds into gameMenu (under the question panel, so its questions show above the coin panel)
// and sets the coins component's scene fields.
void BuildCoinScreen(const UiKit& ui, engine::GameObject* gameMenu, Scripts::Network::GameNetwork* network);

}  // namespace app
