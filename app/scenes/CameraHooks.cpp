#include "app/scenes/CameraHooks.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/assets/rooms/RoomAssets.h"
#include "app/automation/Hooks.h"
#include "engine/core/Log.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/CharacterData.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/HouseBuilder.h"
#include "src/world/ObjectItem.h"
#include "src/world/RoomManager.h"

namespace app {

using engine::Vector3;
using Scripts::Player::PlayerGame;

namespace {

constexpr int kMostRooms = 16;

void Name(Scripts::Player::PlayerCustomize* character, int room) {
    const std::string name = "Guest " + std::to_string(room);
    character->gameObject()->name = name;
    if (!character->characterData) character->characterData = std::make_shared<Scripts::Data::CharacterData>();
    character->characterData->name = name;
}

engine::Result<void> GrowHouse(std::string_view argument) {
    int rooms = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), rooms);
    if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() || rooms < 1 ||
        rooms > kMostRooms)
        return engine::Fail(engine::ErrorKind::Invalid, "house-row wants a number of rooms from 1 to " +
                                                            std::to_string(kMostRooms) + ", not \"" +
                                                            std::string(argument) + "\"");
    PlayerGame* keeper = PlayerGame::instance.get();
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    engine::Transform* roomParent = keeper && keeper->roomManager ? keeper->roomManager->roomParent.get() : nullptr;
    const Scripts::Data::ItemsAble* items = keeper ? keeper->ItemsAble() : nullptr;
    if (!roomParent || roomParent->childCount() == 0 || !items || items->items.empty() || !menu ||
        !menu->cameraController)
        return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no house with a first room to grow");

    // The start menu's model becomes the first room's character, as creating it would make it.
    Scripts::Player::PlayerCustomize* shown = menu->FindPlayerCustomize();
    if (keeper->listCharacter.empty() && shown) {
        Name(shown, 1);
        shown->roomObject = roomParent->GetChild(0)->gameObject();
        keeper->listCharacter.emplace_back(shown);
    }
    const Vector3 first = roomParent->GetChild(0)->localPosition();
    for (int i = roomParent->childCount(); i < rooms; ++i) {
        // Each new room takes the next style of the catalogue, so neighbours look apart.
        const engine::GameObject* style = items->items[static_cast<size_t>(i) % items->items.size()].get();
        const auto* marker = style ? style->GetComponent<Scripts::World::ObjectItem>() : nullptr;
        if (!marker) return engine::Fail(engine::ErrorKind::Unavailable, "the room catalogue has an empty entry");
        auto* room = Scripts::World::HouseBuilder::PlaceRoom(
            *marker, roomParent, first + Vector3(assets::RoomAssets::kCellSize * static_cast<float>(i), 0, 0));
        Scripts::Player::PlayerCustomize* guest = keeper->NewDummyCharacter();
        if (!guest) return engine::Fail(engine::ErrorKind::Unavailable, "the scene cannot make characters");
        Name(guest, i + 1);
        guest->roomObject = room->gameObject();
        guest->transform()->SetPositionAndRotation(room->transform()->position() + Vector3(0, 0, -0.4f),
                                                   engine::Quaternion::Euler(0, assets::RoomAssets::kRestYaw, 0));
        keeper->listCharacter.emplace_back(guest);
    }
    menu->cameraController->UpdateActivePlayer();
    return engine::Ok();
}

engine::Result<void> LogCameraState(std::string_view) {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    if (!rig) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no free camera");
    std::string room = "none";
    if (engine::GameObject* at = rig->GetRoomByPos(rig->standPos))
        room = std::to_string(at->transform()->GetSiblingIndex());
    std::string active = "none";
    if (const auto* character = rig->playerActive.get())
        active = character->characterData && character->characterData->name ? *character->characterData->name
                                                                             : character->gameObject()->name;
    engine::Log("Camera: room " + room + ", active character " + active);
    return engine::Ok();
}

}  // namespace

void CameraHooks::Awake() {
    automation::RegisterHook(kHouseRow, GrowHouse);
    automation::RegisterHook(kCameraState, LogCameraState);
}

void CameraHooks::OnDestroy() {
    automation::UnregisterHook(kHouseRow);
    automation::UnregisterHook(kCameraState);
}

}  // namespace app
