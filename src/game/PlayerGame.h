#pragma once
// The game state keeper: holds the save document in memory, rebuilds the house and one character
// model per saved character from it, folds the live house and characters back into it and writes
// it to the settings store. It owns the document and the list of live characters; the house, the
// models and the scene settings below belong to the scene. Other systems find the world builder,
// the free-spot finder, the item catalogue and the coins component through it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "src/data/UserData.h"

// The keeper only points at these; whoever calls into them includes their headers.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Scripts::Data {
struct ItemsAble;
}  // namespace Scripts::Data
namespace Scripts::World {
class RoomManager;
class WorldBuild;
}  // namespace Scripts::World
namespace Scripts::Network {
class GameNetwork;
}  // namespace Scripts::Network

namespace Scripts::Player {

class PlayerCustomize;

class PlayerGame : public engine::Cloneable<PlayerGame> {
public:
    // Where a stored document that could not be read is kept before the first save replaces it.
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    // The keeper of the running game scene; set in Awake, cleared when the keeper is destroyed.
    static inline engine::Ref<PlayerGame> instance;

    // Scene settings.
    std::shared_ptr<const Scripts::Data::ItemsAble> itemsAble;
    engine::Ref<Scripts::World::WorldBuild> worldBuild;
    // The character container: characters are made under it, and nothing else lives there.
    engine::Ref<engine::Transform> playerTransform;
    // The character template.
    engine::Ref<PlayerCustomize> basePlayerPrefab;
    // The way characters stand at rest in the house (facing the rooms' open front, where the
    // cameras are): given to every character rebuilt from the save or newly made, since the
    // save keeps no facing.
    engine::Quaternion characterRestRotation = engine::Quaternion::identity;
    // Not used by the keeper itself; other systems reach the free-spot finder through it.
    engine::Ref<Scripts::World::RoomManager> roomManager;

    // The save document; absent on a first start (and after an unreadable one) until UpdateData.
    std::optional<Scripts::Data::UserData> userData;
    // The live characters in order; a character's number shown to the player is its index + 1.
    std::vector<engine::Ref<PlayerCustomize>> listCharacter;
    std::string saveUserKey = "UserData";
    engine::Ref<Scripts::Network::GameNetwork> network;

    const Scripts::Data::ItemsAble* ItemsAble() const { return itemsAble.get(); }

    // Registers the keeper and reads the stored document, if there is one. Nothing is built yet.
    void Awake() override;
    void OnDestroy() override;

    // Rebuilds the house and the characters from the document (none: nothing is rebuilt), then
    // asks the coins component for the account record. The rooms and characters it replaces stop
    // counting at once, so a refresh in the same frame sees only the rebuilt ones.
    void LoadData(const std::optional<Scripts::Data::UserData>& data);
    // Makes data the keeper's document, then loads it.
    void SetUserData(const Scripts::Data::UserData& data);
    // Refreshes the document from the live house and characters (creating it when absent).
    void UpdateData();
    void UpdateRoomsData();
    void UpdateCharacterData();
    // Writes the document as it is (callers refresh it first). False, with the reason logged,
    // when nothing was written.
    bool SaveData();

    // The number of rooms in the house.
    int RoomCount() const;
    // The number of room slots of the account (which also limits the characters).
    int MaxRoom() const;
    // A fresh copy of the character template under the character container; not added to
    // listCharacter, not placed and given no record. None when the scene settings are missing.
    PlayerCustomize* NewDummyCharacter();

    // Waits for the end of the frame, then has the menu switcher's free camera mark the character
    // of the room it stands at as active.
    engine::Routine WaittingActivePlayer();

private:
    // The rooms saved room indices point to, after the house was rebuilt or left standing.
    std::vector<engine::Ref<engine::GameObject>> RebuildHouse(const Scripts::Data::UserData& data);
    void RebuildCharacters(const Scripts::Data::UserData& data,
                           const std::vector<engine::Ref<engine::GameObject>>& rooms);
    // Copies an unreadable stored text aside before it is overwritten; false if that failed.
    bool KeepUnreadableText();

    // Set when the stored text could not be read: it is kept aside before the first save.
    bool unreadableStored_ = false;
};

}  // namespace Scripts::Player
