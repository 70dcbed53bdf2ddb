/*
 * Grows the house with rooms and guests on request and logs where the camera rig stands. The two
 * growing hooks differ only in how they read their argument: both turn it into a list of cells,
 * and GrowHouseAt does the placing. The position of a room among the children of roomParent ties
 * things together, as it picks the style and the guest's number. The hooks work on the PlayerGame
 * and MenuGame instances, looked up on each call.
 */
#include "app/scenes/CameraHooks.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "app/assets/rooms/RoomAssets.h"
#include "app/automation/Hooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/CharacterData.h"
#include "src/data/ItemsAble.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/HouseBuilder.h"
#include "src/world/ObjectItem.h"
#include "src/world/RoomManager.h"

namespace app {

using engine::Vector3;
using Scripts::Player::PlayerGame;

namespace {

// Bounds the whole house for house-row, but for house-cells the number of new cells and how far
// each coordinate may lie from the first room, either way.
constexpr int kMostRooms = 16;

// Writes the name to both the object and its data, creating the data when there is none, because
// LogCameraState reads the data first and falls back on the object.
void Name(Scripts::Player::PlayerCustomize* character, int room) {
    const std::string name = "Guest " + std::to_string(room);
    character->gameObject()->name = name;
    if (!character->characterData) character->characterData = std::make_shared<Scripts::Data::CharacterData>();
    character->characterData->name = name;
}

// Places a room with a new guest at each cell (in room sizes from the first room) after the
// rooms that stand, each room taking the next style of the catalogue.
engine::Result<void> GrowHouseAt(const std::vector<std::pair<int, int>>& cells) {
    PlayerGame* keeper = PlayerGame::instance.get();
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    engine::Transform* roomParent = keeper && keeper->roomManager ? keeper->roomManager->roomParent.get() : nullptr;
    const Scripts::Data::ItemsAble* items = keeper ? keeper->ItemsAble() : nullptr;
    if (!roomParent || roomParent->childCount() == 0 || !items || items->items.empty() || !menu ||
        !menu->cameraController)
        return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no house with a first room to grow");

    // The start menu's model becomes the first room's character, as creating it would make it.
    Scripts::Player::PlayerCustomize* shown = menu->FindPlayerCustomize();
    // Must come before the loop: the guests added there would fill the list, and the model on show
    // would never be entered as the first room's character.
    if (keeper->listCharacter.empty() && shown) {
        Name(shown, 1);
        shown->roomObject = roomParent->GetChild(0)->gameObject();
        keeper->listCharacter.emplace_back(shown);
    }
    const Vector3 first = roomParent->GetChild(0)->localPosition();
    constexpr float kCell = assets::RoomAssets::kCellSize;
    for (const auto& [x, z] : cells) {
        // Cells are offsets in roomParent's local space, so 2,-1 lies two cells along x and one
        // cell back along z from the first room.
        const Vector3 at = first + Vector3(kCell * static_cast<float>(x), 0, kCell * static_cast<float>(z));
        bool taken = false;
        // The children are counted afresh for each cell, so a cell given twice fails the second
        // time, as 0,0 does at once. Rooms placed for earlier cells stay when a later one fails.
        // The tolerance absorbs float rounding.
        for (int i = 0; i < roomParent->childCount(); ++i)
            taken = taken || Vector3::Distance(roomParent->GetChild(i)->localPosition(), at) < 0.01f;
        if (taken)
            return engine::Fail(engine::ErrorKind::Invalid,
                                "a room stands at cell " + std::to_string(x) + "," + std::to_string(z) + " already");
        // Taken before the room is placed, so it is the new room's own index: with three rooms
        // standing and two styles, index 3 takes style 1 and the guest becomes "Guest 4".
        const int index = roomParent->childCount();
        const engine::GameObject* style = items->items[static_cast<size_t>(index) % items->items.size()].get();
        const auto* marker = style ? style->GetComponent<Scripts::World::ObjectItem>() : nullptr;
        if (!marker) return engine::Fail(engine::ErrorKind::Unavailable, "the room catalogue has an empty entry");
        auto* room = Scripts::World::HouseBuilder::PlaceRoom(*marker, roomParent, at);
        Scripts::Player::PlayerCustomize* guest = keeper->NewDummyCharacter();
        if (!guest) return engine::Fail(engine::ErrorKind::Unavailable, "the scene cannot make characters");
        Name(guest, index + 1);
        guest->roomObject = room->gameObject();
        // World space here, unlike the local cell position above; the guest stands 0.4 in front of
        // the room's origin.
        guest->transform()->SetPositionAndRotation(room->transform()->position() + Vector3(0, 0, -0.4f),
                                                   engine::Quaternion::Euler(0, assets::RoomAssets::kRestYaw, 0));
        keeper->listCharacter.emplace_back(guest);
    }
    // Left until every new guest is in listCharacter.
    menu->cameraController->UpdateActivePlayer();
    return engine::Ok();
}

engine::Result<void> GrowHouse(std::string_view argument) {
    int rooms = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), rooms);
    // Stopping short of the end is refused, so "3x" fails, and so does " 3", because from_chars
    // skips no spaces.
    if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() || rooms < 1 ||
        rooms > kMostRooms)
        return engine::Fail(engine::ErrorKind::Invalid, "house-row wants a number of rooms from 1 to " +
                                                            std::to_string(kMostRooms) + ", not \"" +
                                                            std::string(argument) + "\"");
    PlayerGame* keeper = PlayerGame::instance.get();
    const engine::Transform* roomParent = keeper && keeper->roomManager ? keeper->roomManager->roomParent.get() : nullptr;
    std::vector<std::pair<int, int>> cells;
    // The number is the total wanted, not the number to add: with two rooms standing, 5 gives
    // cells 2, 3 and 4 along x. A total already reached gives no cells. Without a house,
    // GrowHouseAt reports the failure.
    for (int i = roomParent ? roomParent->childCount() : 1; i < rooms; ++i) cells.emplace_back(i, 0);
    return GrowHouseAt(cells);
}

// "X,Z X,Z ...": whole numbers, at most kMostRooms cells.
engine::Result<void> GrowHouseCells(std::string_view argument) {
    std::vector<std::pair<int, int>> cells;
    size_t at = 0;
    while (at < argument.size()) {
        if (argument[at] == ' ') {
            ++at;
            continue;
        }
        // The last word has no space after it, so find returns npos and min cuts that to the end
        // of the argument.
        const size_t stop = std::min(argument.find(' ', at), argument.size());
        const std::string_view word = argument.substr(at, stop - at);
        at = stop;
        const size_t comma = word.find(',');
        int x = 0, z = 0;
        // The comma is tested first because the pointers after it are built from its position.
        // Each number must be read right up to its end, which refuses "1.5,2"; the last test
        // refuses "3,", where an empty second number would otherwise pass as 0.
        const bool read = comma != std::string_view::npos &&
                          std::from_chars(word.data(), word.data() + comma, x).ptr == word.data() + comma &&
                          std::from_chars(word.data() + comma + 1, word.data() + word.size(), z).ptr ==
                              word.data() + word.size() &&
                          comma + 1 < word.size();
        if (!read || std::abs(x) > kMostRooms || std::abs(z) > kMostRooms)
            return engine::Fail(engine::ErrorKind::Invalid,
                                "house-cells wants cells written X,Z (whole numbers), not \"" + std::string(word) + "\"");
        cells.emplace_back(x, z);
    }
    // Checked before anything is placed, so a list that is too long leaves the house as it was.
    if (cells.empty() || cells.size() > static_cast<size_t>(kMostRooms))
        return engine::Fail(engine::ErrorKind::Invalid,
                            "house-cells wants from 1 to " + std::to_string(kMostRooms) + " cells");
    return GrowHouseAt(cells);
}

engine::Result<void> LogCameraState(std::string_view) {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    if (!rig) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no free camera");
    std::string room = "none";
    // Sibling indices count from 0 and guests from 1, so the room of "Guest 3" is logged as room
    // 2.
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
    automation::RegisterHook(kHouseCells, GrowHouseCells);
    automation::RegisterHook(kCameraState, LogCameraState);
}

void CameraHooks::OnDestroy() {
    automation::UnregisterHook(kHouseRow);
    automation::UnregisterHook(kHouseCells);
    automation::UnregisterHook(kCameraState);
}

}  // namespace app
