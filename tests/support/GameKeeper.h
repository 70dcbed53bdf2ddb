#pragma once
// The game state keeper wired to a house as the game scene wires it, for the tests of the game's
// own folders: a world root with the given room templates placed one cell apart along x, a
// "Game" object with the keeper and its coins component, and its "Players" character container.
// Build inside an engine::BuildScope so that the keeper's Awake sees its fields set.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "src/data/ItemsAble.h"
#include "src/economy/GameNetwork.h"
#include "src/game/PlayerGame.h"
#include "src/world/HouseBuilder.h"
#include "src/world/ObjectItem.h"
#include "src/world/RoomManager.h"
#include "src/world/WorldBuild.h"

namespace testing_support {

struct GameKeeper {
    Scripts::World::HouseBuilder::House house;
    Scripts::Player::PlayerGame* keeper = nullptr;
    engine::Transform* players = nullptr;
};

inline GameKeeper WireGameKeeper(const std::vector<Scripts::World::ObjectItem*>& roomTemplates, float cellSize) {
    using Scripts::World::HouseBuilder;
    GameKeeper out;
    out.house = HouseBuilder::BuildHouse(nullptr, HouseBuilder::SquareNeighbours(cellSize));
    for (size_t i = 0; i < roomTemplates.size(); ++i) {
        const engine::Vector3 place(cellSize * static_cast<float>(i), 0, 0);
        HouseBuilder::PlaceRoom(*roomTemplates[i], out.house.roomParent, place);
    }

    engine::GameObject* game = engine::GameObject::Create("Game");
    out.keeper = game->AddComponent<Scripts::Player::PlayerGame>();
    out.players = engine::GameObject::Create("Players", game->transform())->transform();
    out.keeper->itemsAble = HouseBuilder::Catalogue(roomTemplates);
    out.keeper->worldBuild = out.house.worldBuild;
    out.keeper->playerTransform = out.players;
    out.keeper->roomManager = out.house.roomManager;
    out.keeper->network = game->AddComponent<Scripts::Network::GameNetwork>();
    return out;
}

}  // namespace testing_support
