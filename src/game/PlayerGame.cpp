#include "src/game/PlayerGame.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/SettingsStore.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/FloorKeeper.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/data/ItemsAble.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/game/MenuGame.h"
#include "src/world/ObjectItem.h"
#include "src/world/RoomManager.h"
#include "src/world/RoomPictures.h"
#include "src/world/WorldBuild.h"

namespace Scripts::Player {

using engine::GameObject;
using engine::Ref;
using engine::SettingsStore;
using engine::Transform;
using engine::Vector3;
using Scripts::Data::CharacterData;
using Scripts::Data::CharacterPosition;
using Scripts::Data::RoomData;
using Scripts::Data::UserData;
using Scripts::Data::UserDataJson;

namespace {

// Texts that mean "no document" rather than a damaged one: there is nothing in them to rescue.
bool HoldsSomething(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1) != "null";
}

void DestroyChildren(Transform& parent) {
    // Collected first: each Destroy takes the child out of the list at once.
    std::vector<GameObject*> children;
    children.reserve(static_cast<size_t>(parent.childCount()));
    for (int i = 0; i < parent.childCount(); ++i) children.push_back(parent.GetChild(i)->gameObject());
    for (GameObject* child : children) engine::Destroy(child);
}

// The folders below reach the keeper only through what it lends them here; each call reads the
// keeper's slot as it is then, so it finds what a direct read of the slot would.
void LendToFoldersBelow() {
    Scripts::UI::Build::RoomPictures::catalogue = []() -> const Scripts::Data::ItemsAble* {
        PlayerGame* keeper = PlayerGame::instance.get();
        return keeper ? keeper->itemsAble.get() : nullptr;
    };
    CharacterCreator::keeperCharacters = [] {
        std::vector<PlayerCustomize*> characters;
        PlayerGame* keeper = PlayerGame::instance.get();
        if (!keeper) return characters;
        for (const auto& character : keeper->listCharacter)
            if (character) characters.push_back(character.get());
        // Before the first save the list is empty and the save takes the live models under the
        // keeper instead.
        if (characters.empty()) characters = keeper->GetComponentsInChildren<PlayerCustomize>(false);
        return characters;
    };
    using Scripts::UI::Controller::CameraController;
    CameraController::keeper = [] { return PlayerGame::instance; };
    CameraController::keeperCharacters = [](const Ref<PlayerGame>& keeper) -> const std::vector<Ref<PlayerCustomize>>& {
        static const std::vector<Ref<PlayerCustomize>> none;
        return keeper ? keeper->listCharacter : none;
    };
    CameraController::keeperRooms = [](const Ref<PlayerGame>& keeper) {
        return keeper ? keeper->roomManager : Ref<Scripts::World::RoomManager>();
    };
    using Scripts::Network::GameNetwork;
    GameNetwork::keeperDocument = []() -> const UserData* {
        PlayerGame* keeper = PlayerGame::instance.get();
        return keeper && keeper->userData ? &*keeper->userData : nullptr;
    };
    GameNetwork::restoreDocument = [](const UserData& record) -> std::optional<bool> {
        PlayerGame* keeper = PlayerGame::instance.get();
        if (!keeper) return std::nullopt;
        keeper->SetUserData(record);
        keeper->UpdateData();
        return keeper->SaveData();
    };
    Scripts::NPC::NPCBehaviour::keeperCoins = []() -> GameNetwork* {
        PlayerGame* keeper = PlayerGame::instance.get();
        return keeper ? keeper->network.get() : nullptr;
    };
}

}  // namespace

void PlayerGame::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("PlayerGame: a second game state keeper was created; the newest one is used");
    instance = this;
    LendToFoldersBelow();

    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        engine::LogWarning("PlayerGame: no settings store is open; the game starts without a saved game");
        return;
    }
    if (!store->HasKey(saveUserKey)) return;
    const std::string text = store->GetString(saveUserKey);
    auto read = UserDataJson::Read(text);
    if (read) {
        userData = std::move(read).value();
    } else if (HoldsSomething(text)) {
        // Treated as a first start, and the text stays where it is until the next save. That
        // save would otherwise be the end of the player's house, so SaveData keeps it aside first.
        unreadableStored_ = true;
        engine::LogError("PlayerGame: the saved game under '" + saveUserKey + "' could not be read (" +
                         read.error().text + "); starting as on a first start");
    }
}

void PlayerGame::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void PlayerGame::LoadData(const std::optional<UserData>& data) {
    // Without a document, or without characters in it, the scene stays as it was authored.
    if (data && data->characters) {
        const std::vector<Ref<GameObject>> rooms = RebuildHouse(*data);
        RebuildCharacters(*data, rooms);
        StartCoroutine(WaittingActivePlayer());
    }
    // Asked for in every case: MaxRoom reads whatever the coins component holds once it arrives.
    if (network) {
        network->GetUserData([](const varnel::Cloud::Data::UserData&) {});
    } else {
        engine::LogWarning("PlayerGame: no coins component set; the account record is not asked for");
    }
}

std::vector<Ref<GameObject>> PlayerGame::RebuildHouse(const UserData& data) {
    std::vector<Ref<GameObject>> rooms;
    Scripts::World::WorldBuild* world = worldBuild.get();
    if (!world) {
        engine::LogError(
            "PlayerGame: no world builder set; the house is left as it stands and no character gets a room");
        return rooms;
    }

    const RoomData* saved = nullptr;
    if (data.rooms && !data.rooms->empty() && data.rooms->front()) saved = &*data.rooms->front();
    if (saved && saved->items && itemsAble) {
        for (const Ref<Scripts::World::ObjectItem>& room : world->LoadRoomData(*saved, *itemsAble))
            rooms.emplace_back(room ? room->gameObject() : nullptr);
        return rooms;
    }

    // The game never writes an empty room array or a house without its room list; for such a
    // document the house stays as authored rather than being torn down into a house that can
    // never grow again. Without a rooms array at all the house is kept as well.
    if (saved && saved->items) {
        engine::LogError("PlayerGame: no item catalogue set; the house is left as it stands");
    } else if (data.rooms) {
        engine::LogWarning("PlayerGame: the saved house lists no rooms; the house is left as authored");
    }
    // A room index is a position among the container's children, so the standing house is
    // read from there (listRoom may be stale until the next save).
    if (const Transform* container = world->roomParent.get()) {
        for (int i = 0; i < container->childCount(); ++i) rooms.emplace_back(container->GetChild(i)->gameObject());
    }
    return rooms;
}

void PlayerGame::RebuildCharacters(const UserData& data, const std::vector<Ref<GameObject>>& rooms) {
    Transform* container = playerTransform.get();
    const PlayerCustomize* prefab = basePlayerPrefab.get();
    if (!container || !prefab) {
        engine::LogError(
            "PlayerGame: no character container or character template set; the characters are not rebuilt");
        return;
    }
    // Every child goes, listed or not: the container holds nothing but characters.
    DestroyChildren(*container);
    listCharacter.clear();

    const auto& characters = *data.characters;
    for (size_t i = 0; i < characters.size(); ++i) {
        PlayerCustomize* model = engine::Instantiate(prefab, container);
        if (!model) {
            engine::LogError("PlayerGame: character " + std::to_string(i) + " could not be made from the template");
            continue;
        }
        const CharacterPosition* place = nullptr;
        if (data.charactersPos && i < data.charactersPos->size() && (*data.charactersPos)[i])
            place = &*(*data.charactersPos)[i];
        // A character without a saved position waits at the container until it gets a room.
        model->transform()->SetPositionAndRotation(place ? Vector3(place->x, place->y, place->z) : container->position(),
                                                   characterRestRotation);
        model->LoadCharacter(characters[i]);
        listCharacter.emplace_back(model);

        GameObject* room = nullptr;
        const std::string who = "PlayerGame: character " + std::to_string(i);
        if (!place) {
            engine::LogWarning(who + " has no saved position; it is kept hidden without a room");
        } else if (place->roomIndex >= 0) {
            const auto index = static_cast<size_t>(place->roomIndex);
            if (index >= rooms.size()) {
                engine::LogWarning(who + " lives in room " + std::to_string(place->roomIndex) + ", but the house has " +
                                   std::to_string(rooms.size()) + "; it is kept hidden without a room");
            } else if (!rooms[index]) {
                engine::LogWarning(who + " lived in saved room " + std::to_string(place->roomIndex) +
                                   ", which could not be rebuilt; it is kept hidden without a room");
            } else {
                room = rooms[index].get();
            }
        }
        // The template's own room reference must not carry over to a roomless character.
        model->roomObject = room;
        model->gameObject()->SetActive(room != nullptr);
    }
}

void PlayerGame::SetUserData(const UserData& data) {
    userData = data;
    LoadData(userData);
}

void PlayerGame::UpdateData() {
    if (!userData) userData.emplace();
    UpdateRoomsData();
    UpdateCharacterData();
}

void PlayerGame::UpdateRoomsData() {
    if (!userData) userData.emplace();
    Scripts::World::WorldBuild* world = worldBuild.get();
    if (!world) {
        engine::LogError("PlayerGame: no world builder set; the saved house is left as it was");
        return;
    }
    userData->rooms = std::vector<std::optional<RoomData>>{world->GetRoomData()};
}

void PlayerGame::UpdateCharacterData() {
    if (!userData) userData.emplace();
    // A character destroyed without being taken off the list must not come back with the save.
    std::erase_if(listCharacter, [](const Ref<PlayerCustomize>& character) { return !character; });
    // On the first save the list is still empty: the start menu's model, an active descendant
    // of the keeper, is the first character.
    if (listCharacter.empty()) {
        for (PlayerCustomize* model : GetComponentsInChildren<PlayerCustomize>(false))
            listCharacter.emplace_back(model);
    }

    // Each entry is the model's own record object, not a copy: an edit to a model's record is in
    // the document from now on, with or without another refresh.
    std::vector<std::shared_ptr<CharacterData>> characters;
    std::vector<std::optional<CharacterPosition>> positions;
    characters.reserve(listCharacter.size());
    positions.reserve(listCharacter.size());
    for (const Ref<PlayerCustomize>& model : listCharacter) {
        characters.push_back(model->characterData);
        // Never a place outside the character's room (below its floor, out of the house).
        const auto* floorKeeper = model->GetComponent<FloorKeeper>();
        const Vector3 at = floorKeeper ? floorKeeper->SavePosition() : model->transform()->position();
        positions.push_back(CharacterPosition{model->roomIndex(), at.x, at.y, at.z});
    }
    userData->characters = std::move(characters);
    userData->charactersPos = std::move(positions);
}

bool PlayerGame::SaveData() {
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        engine::LogError("PlayerGame: no settings store is open; the game is not saved");
        return false;
    }
    if (!userData) {
        engine::LogWarning("PlayerGame: there is no game to save yet");
        return false;
    }
    if (unreadableStored_ && !KeepUnreadableText()) return false;
    return store->SetString(saveUserKey, UserDataJson::Write(*userData));
}

bool PlayerGame::KeepUnreadableText() {
    SettingsStore* store = SettingsStore::Current();
    // Gone meanwhile (the store was wiped): nothing left to rescue.
    if (!store->HasKey(saveUserKey)) {
        unreadableStored_ = false;
        return true;
    }
    // One entry only: it holds the latest text that could not be read.
    const std::string aside = saveUserKey + kUnreadableSuffix;
    if (!store->SetString(aside, store->GetString(saveUserKey))) {
        engine::LogError("PlayerGame: the unreadable saved game could not be kept under '" + aside +
                         "'; it is not overwritten, and the game is not saved");
        return false;
    }
    unreadableStored_ = false;
    engine::LogError("PlayerGame: the saved game under '" + saveUserKey +
                     "' could not be read; its text is kept under '" + aside + "' and the new save replaces it");
    return true;
}

int PlayerGame::RoomCount() const {
    const Scripts::World::WorldBuild* world = worldBuild.get();
    if (!world) return 0;
    return static_cast<int>(world->GetComponentsInChildren<Scripts::World::ObjectItem>(false).size());
}

int PlayerGame::MaxRoom() const {
    if (network && network->userData) return network->userData->slot;
    // Until the account record has arrived the slot count is unknown. The limit is then the
    // house as it stands: nothing already built is refused, and nothing can be added (rooms or
    // characters) before the real count is known.
    return RoomCount();
}

PlayerCustomize* PlayerGame::NewDummyCharacter() {
    if (!basePlayerPrefab || !playerTransform) {
        engine::LogError("PlayerGame: no character container or character template set; no character is made");
        return nullptr;
    }
    PlayerCustomize* model = engine::Instantiate(basePlayerPrefab.get(), playerTransform.get());
    if (model) model->transform()->SetRotation(characterRestRotation);
    return model;
}

engine::Routine PlayerGame::WaittingActivePlayer() {
    co_await engine::WaitForEndOfFrame{};
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* camera = menu ? menu->cameraController.get() : nullptr;
    if (!camera) {
        engine::LogWarning("PlayerGame: no menu switcher with a free camera; no character is marked active");
        co_return;
    }
    camera->UpdateActivePlayer();
}

}  // namespace Scripts::Player
