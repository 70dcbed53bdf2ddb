/*
 * Checks how the keeper turns saved text into a house with characters and back into text. A test
 * usually puts a document under the key "UserData", calls BuildScene, which leaves it parsed in
 * keeper->userData, and then calls LoadData to rebuild rooms and characters from it. In the other
 * direction UpdateData collects the scene into the document and SaveData writes it, after which
 * Stored parses the result again. Storing has to come before BuildScene, because the tests expect
 * the document in the keeper as soon as the scene stands. Characters refer to rooms by their index
 * under the room parent, so much of the checking is about those indices staying right.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/storage/SettingsStore.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/HouseBuilder.h"
#include "src/world/WorldBuild.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::SettingsStore;
using engine::Transform;
using engine::Vector3;
using Scripts::Data::CharacterData;
using Scripts::Data::CharacterPosition;
using Scripts::Data::Item;
using Scripts::Data::RoomData;
using Scripts::Data::UserData;
using Scripts::Data::UserDataJson;
using Scripts::Data::Value3;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;
using Scripts::UI::Controller::CameraController;
using Scripts::World::HouseBuilder;
using Scripts::World::ObjectItem;

// Width of one room cell, also handed to the keeper's wiring. Saved rooms in these tests mostly
// stand on multiples of it, so {kCell, 0, 0} is the neighbour at x = 4.
constexpr float kCell = 4.0f;
// Away from the origin on purpose of the checks: a character left at the container can be told
// from one placed at world zero, and local coordinates from world ones.
const Vector3 kContainerPos(1, 0, -6);

// Fills several fields with distinct values, so that comparing whole records after a save notices
// a field that was lost or swapped on the way.
CharacterData Character(const std::string& name) {
    CharacterData c;
    c.name = name;
    c.description = name + " likes long walks";
    c.skinIndex = 1;
    c.hairColorHex = "3366CC";
    c.eyeColorHex = "00FF00";
    c.smile = 40;
    c.audioPitch = 1.1f;
    return c;
}

// One saved room: the key that selects its template, its position and its turn in degrees.
struct Room {
    std::string key;
    Value3 pos;
    Value3 euler;
};

// Builds a saved house whose item order matters: the position of a room in this list is the room
// index that character positions refer to. The house itself stands at the origin.
RoomData House(const std::vector<Room>& rooms) {
    RoomData data;
    data.position = Value3{0, 0, 0};
    std::vector<std::optional<Item>> items;
    // Each item gets the parent "Rooms", which the save test expects to find again in the written
    // items.
    for (const Room& r : rooms) items.emplace_back(Item{{}, r.key, r.pos, r.euler, "Rooms"});
    data.items = std::move(items);
    return data;
}

// Characters with names and (room index, position) pairs, and one saved house.
UserData Document(const std::vector<std::pair<std::string, CharacterPosition>>& characters, const RoomData& house) {
    // Names and positions go into two parallel arrays, so entry i of charactersPos belongs to
    // entry i of characters. A test that adds to one array by hand has to add to the other as well
    // if the new character is to have a position.
    UserData doc;
    // Both arrays are optional and have to be created first; pushing through an empty optional
    // would be undefined behaviour.
    doc.characters.emplace();
    doc.charactersPos.emplace();
    for (const auto& [name, pos] : characters) {
        doc.characters->push_back(std::make_shared<CharacterData>(Character(name)));
        doc.charactersPos->emplace_back(pos);
    }
    doc.rooms = std::vector<std::optional<RoomData>>{house};
    return doc;
}

// The game scene in small: a house of two authored rooms (hall, kitchen), the templates, the
// keeper with its character container holding the start menu's model, and the menu switcher
// with the free camera at the first room.
class PlayerGameTest : public testing_support::EngineTest {
protected:
    // The store becomes the current one in the constructor, before a test can call BuildScene, so
    // the keeper finds this temporary store and not another one.
    PlayerGameTest() : store(SettingsStore::Open(dataDir()).ValueOr(nullptr)) { SettingsStore::SetCurrent(store.get()); }

    // Call this after Store when a test needs a saved document. The build scope lives until the
    // function returns, so the wiring below happens entirely inside it.
    void BuildScene() {
        engine::BuildScope scope;
        GameObject* templates = GameObject::Create("Templates");
        // Children of an inactive object are inactive in the hierarchy too, which keeps the room
        // and character templates out of the visible scene.
        templates->SetActive(false);
        ObjectItem* hall = HouseBuilder::BuildRoomTemplate("Hall", "hall", templates->transform());
        ObjectItem* kitchen = HouseBuilder::BuildRoomTemplate("Kitchen", "kitchen", templates->transform());
        GameObject* characterTemplate = GameObject::Create("Character", templates->transform());
        PlayerCustomize* prefab = characterTemplate->AddComponent<PlayerCustomize>();

        testing_support::GameKeeper wired = testing_support::WireGameKeeper({hall, kitchen}, kCell);
        house = wired.house;
        keeper = wired.keeper;
        keeper->basePlayerPrefab = prefab;
        wired.players->SetPosition(kContainerPos);
        startModel = GameObject::Create("StartModel", wired.players)->AddComponent<PlayerCustomize>();
        // The start model lives in the first room, which is why a save without an earlier document
        // records room index 0 for it.
        startModel->roomObject = house.roomParent->GetChild(0)->gameObject();

        camera = GameObject::Create("CameraRig")->AddComponent<CameraController>();
        GameObject::Create("Menus")->AddComponent<Scripts::UI::MenuGame>()->cameraController = camera;
    }

    // A failed ASSERT returns only from this helper. The failure is recorded, but the calling test
    // carries on.
    void Store(const std::string& text) { ASSERT_TRUE(store->SetString("UserData", text)); }

    // Parses the text that is in the store now, independently of keeper->userData. ASSERT macros
    // need a void function, so a missing document is recorded with EXPECT and an empty one is
    // returned.
    UserData Stored() {
        auto doc = UserDataJson::Read(store->GetString("UserData")).ValueOr(std::nullopt);
        EXPECT_TRUE(doc);
        return doc.value_or(UserData{});
    }

    // Looks up the child at the time of the call. After LoadData has rebuilt the house, the same
    // index gives the new room and not the authored one, so tests that need the old object take a
    // Ref beforehand.
    GameObject* AuthoredRoom(int i) const { return house.roomParent->GetChild(i)->gameObject(); }
    Transform& players() const { return *keeper->playerTransform; }
    // The character must have a record; only a missing name is covered, by "?".
    static std::string NameOf(const Ref<PlayerCustomize>& c) { return c->characterData->name.value_or("?"); }

    std::unique_ptr<SettingsStore> store;
    HouseBuilder::House house;
    PlayerGame* keeper = nullptr;
    // A plain pointer that dangles once LoadData has rebuilt the characters, since the start model
    // is destroyed then. Tests that look at it afterwards hold a Ref instead.
    PlayerCustomize* startModel = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(PlayerGameTest, FirstStartLeavesTheSceneAsAuthoredAndWritesNothing) {
    BuildScene();
    EXPECT_EQ(PlayerGame::instance.get(), keeper);
    EXPECT_FALSE(keeper->userData);
    // A Ref turns false when its object is destroyed. Taking them before LoadData shows that the
    // very same rooms and model survive, which a child count alone could not tell.
    const Ref<GameObject> hall = AuthoredRoom(0), kitchen = AuthoredRoom(1);
    const Ref<PlayerCustomize> model = startModel;

    keeper->LoadData(keeper->userData);
    // Some frames pass so that anything put off to a later frame would show up in the checks
    // below.
    Step(3);

    EXPECT_TRUE(hall && kitchen && model);
    EXPECT_EQ(house.roomParent->childCount(), 2);
    EXPECT_EQ(players().childCount(), 1);
    EXPECT_TRUE(model->gameObject()->activeSelf());
    EXPECT_TRUE(keeper->listCharacter.empty());
    EXPECT_FALSE(store->HasKey("UserData"));
    // The account record is still asked for.
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "the account record is not read"));
}

TEST_F(PlayerGameTest, CharactersInRoomZeroAndMinusOneAreShownAndHiddenInDocumentOrder) {
    // A position reads as room index, x, y, z. Ann is in room 0 at (0.5, 0, 0.5); Bob has index
    // -1, meaning no room, but still has a place at (2, 0, 2).
    Store(UserDataJson::Write(Document({{"Ann", {0, 0.5f, 0, 0.5f}}, {"Bob", {-1, 2, 0, 2}}},
                                       House({{"hall", {0, 0, 0}, {}}, {"kitchen", {kCell, 0, 0}, {}}}))));
    BuildScene();
    // The document is already parsed here, before LoadData; LoadData only applies it to the scene.
    ASSERT_TRUE(keeper->userData);

    keeper->LoadData(keeper->userData);

    ASSERT_EQ(keeper->listCharacter.size(), 2u);
    const auto& ann = keeper->listCharacter[0];
    const auto& bob = keeper->listCharacter[1];
    EXPECT_EQ(NameOf(ann), "Ann");
    EXPECT_EQ(NameOf(bob), "Bob");
    EXPECT_TRUE(ann->gameObject()->activeSelf());
    EXPECT_EQ(ann->roomObject.get(), AuthoredRoom(0));
    EXPECT_EQ(ann->roomIndex(), 0);
    // Saved positions are world positions. Taken as local to the container at (1, 0, -6), Ann
    // would stand at (1.5, 0, -5.5) instead.
    EXPECT_LT(Vector3::Distance(ann->transform()->position(), Vector3(0.5f, 0, 0.5f)), 1e-5f);
    // Without a room the character is hidden but stays in the list with its position, so a later
    // save does not lose it.
    EXPECT_FALSE(bob->gameObject()->activeSelf());
    EXPECT_FALSE(bob->roomObject);
    EXPECT_EQ(bob->roomIndex(), -1);
    EXPECT_LT(Vector3::Distance(bob->transform()->position(), Vector3(2, 0, 2)), 1e-5f);

    // At the end of the frame the free camera, standing at the first room, marks Ann active.
    EXPECT_FALSE(ann->isActive);
    Step();
    EXPECT_TRUE(ann->isActive);
    EXPECT_FALSE(bob->isActive);
    EXPECT_EQ(camera->playerActive.get(), ann.get());
}

TEST_F(PlayerGameTest, LoadingDestroysEveryEarlierChildOfTheCharacterContainer) {
    Store(UserDataJson::Write(Document({{"Ann", {0, 0, 0, 0}}, {"Bob", {1, kCell, 0, 0}}},
                                       House({{"hall", {0, 0, 0}, {}}, {"kitchen", {kCell, 0, 0}, {}}}))));
    BuildScene();
    // An object that is not a character and in no list, to show that the container is cleared by
    // its children and not by listCharacter.
    const Ref<GameObject> stray = GameObject::Create("Stray", &players());
    const Ref<PlayerCustomize> model = startModel;

    // The first round has to clear the start model and the stray, the second the two characters
    // made by the first. Loading again must replace the characters, not add to them.
    for (int round = 0; round < 2; ++round) {
        const std::vector<Ref<PlayerCustomize>> before = keeper->listCharacter;
        keeper->LoadData(keeper->userData);
        // Gone at once, within the same frame, listed or not.
        EXPECT_FALSE(stray);
        EXPECT_FALSE(model);
        for (const auto& old : before) EXPECT_FALSE(old);
        // Counted without a frame in between. If destruction waited for the end of the frame, the
        // old children would still be there and the count would be 4 in either round.
        ASSERT_EQ(players().childCount(), 2);
        ASSERT_EQ(keeper->listCharacter.size(), 2u);
        // The children stand in the same order as the list, with nothing else between them.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(players().GetChild(i), keeper->listCharacter[i]->transform());
    }
}

TEST_F(PlayerGameTest, SavingRightAfterLoadingWritesTheSameHouseAndCharacters) {
    // The order is chosen to be awkward: the kitchen comes first, "hall" occurs twice and two
    // rooms are turned. Only a save that follows the order of the rooms in the scene gives back
    // the same list and the same character indices 1, -1 and 0.
    UserData doc = Document({{"Ann", {1, kCell, 0, 0.5f}}, {"Bob", {-1, 3, 0, -3}}, {"Cy", {0, 0.25f, 0, 0}}},
                            House({{"kitchen", {0, 0, 0}, {0, 90, 0}},
                                   {"hall", {kCell, 0, 0}, {0, 0, 0}},
                                   {"hall", {kCell, 0, kCell}, {0, 180, 0}}}));
    // Nothing in the scene holds the uid, so it survives only if UpdateData leaves the fields it
    // does not collect as they were read.
    doc.uid = "kept-as-read";
    doc.characters->push_back(nullptr);  // a null entry stays a character
    // The null character gets a position too, in room 2 of three, which keeps both arrays at four
    // entries.
    doc.charactersPos->emplace_back(CharacterPosition{2, kCell, 0, kCell});
    doc.rooms->push_back(House({{"hall", {9, 9, 9}, {}}}));  // only the first house is read
    Store(UserDataJson::Write(doc));
    BuildScene();

    keeper->LoadData(keeper->userData);
    keeper->UpdateData();  // same frame: the replaced rooms and characters must not count
    ASSERT_TRUE(keeper->SaveData());
    const UserData saved = Stored();

    EXPECT_EQ(saved.uid, "kept-as-read");
    ASSERT_TRUE(saved.rooms);
    // The second house is gone after the save: it was never built, and UpdateData writes just the
    // one house in the scene.
    ASSERT_EQ(saved.rooms->size(), 1u);
    const auto& items = *(*saved.rooms)[0]->items;
    const auto& original = *(*doc.rooms)[0]->items;
    ASSERT_EQ(items.size(), original.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->itemIndex, original[i]->itemIndex);
        EXPECT_EQ(items[i]->position, original[i]->position);
        // The turn is compared with a small tolerance, because an angle read back from the scene
        // need not have exactly the same float value.
        EXPECT_NEAR(items[i]->euler->y, original[i]->euler->y, 1e-3f);
        EXPECT_EQ(items[i]->parent, "Rooms");
    }

    ASSERT_EQ(saved.characters->size(), 4u);
    ASSERT_EQ(saved.charactersPos->size(), 4u);
    // Both sides are dereferenced to compare the contents; comparing the shared pointers would
    // compare addresses, which differ after a round trip through text.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(*(*saved.characters)[i], *(*doc.characters)[i]) << i;
    // The null record was given a fresh empty one when its model was made.
    ASSERT_NE((*saved.characters)[3], nullptr);
    EXPECT_EQ(*(*saved.characters)[3], CharacterData{});
    // Runs over all four, so it also covers Bob, who has no room and must keep index -1 and his
    // position (3, 0, -3).
    for (size_t i = 0; i < 4; ++i) {
        const CharacterPosition& a = *(*saved.charactersPos)[i];
        const CharacterPosition& b = *(*doc.charactersPos)[i];
        EXPECT_EQ(a.roomIndex, b.roomIndex) << i;
        EXPECT_LT(Vector3::Distance(Vector3(a.x, a.y, a.z), Vector3(b.x, b.y, b.z)), 1e-5f) << i;
    }
}

// With no document in the store, UpdateData has to create one from the scene alone: the characters
// that are active and the rooms as authored.
TEST_F(PlayerGameTest, FirstSaveCollectsTheActiveStartModelAndTheAuthoredHouse) {
    BuildScene();
    startModel->characterData = std::make_shared<CharacterData>(Character("Mia"));
    // An inactive character that must not be collected; the count of 1 below fails if it is.
    GameObject* hidden = GameObject::Create("Hidden", keeper->transform());
    hidden->AddComponent<PlayerCustomize>();
    hidden->SetActive(false);

    keeper->UpdateData();
    ASSERT_TRUE(keeper->SaveData());
    const UserData saved = Stored();

    ASSERT_EQ(saved.characters->size(), 1u);
    EXPECT_EQ((*saved.characters)[0]->name, "Mia");
    // Index 0 is derived from the model's roomObject, which BuildScene set to the first child of
    // the room parent.
    EXPECT_EQ((*saved.charactersPos)[0]->roomIndex, 0);
    ASSERT_EQ(saved.rooms->size(), 1u);
    const auto& items = *(*saved.rooms)[0]->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->itemIndex, "hall");
    EXPECT_EQ(items[1]->itemIndex, "kitchen");
    EXPECT_EQ(items[1]->objectType, Scripts::World::ObjectType::item);
}

// NewDummyCharacter makes a model under the container but does not register it. A caller that
// wants it in listCharacter has to add it.
TEST_F(PlayerGameTest, NewDummyCharacterLeavesTheListAlone) {
    Store(UserDataJson::Write(Document({{"Ann", {0, 0, 0, 0}}}, House({{"hall", {0, 0, 0}, {}}}))));
    BuildScene();
    keeper->LoadData(keeper->userData);
    const std::vector<Ref<PlayerCustomize>> before = keeper->listCharacter;

    PlayerCustomize* dummy = keeper->NewDummyCharacter();

    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->transform()->parent(), &players());
    EXPECT_EQ(keeper->listCharacter, before);
}

TEST_F(PlayerGameTest, UnreadableTextStaysUntilTheNextSaveWhichKeepsItAside) {
    // The text breaks off inside the first character, so the whole document is unreadable even
    // though its beginning looks right.
    const std::string damaged = "{\"uid\":null,\"characters\":[{\"name\":\"Ann\"";
    Store(damaged);
    BuildScene();
    EXPECT_FALSE(keeper->userData);

    // Without a document LoadData changes neither the scene nor the store. The damaged text stays
    // under its own key, and no rescue copy is made just by starting.
    keeper->LoadData(keeper->userData);
    Step(3);
    EXPECT_EQ(store->GetString("UserData"), damaged);
    EXPECT_FALSE(store->HasKey("UserData.unreadable"));
    EXPECT_EQ(house.roomParent->childCount(), 2);

    // Loading may have logged as well; clearing here makes the error count below belong to the
    // saves alone.
    log().Clear();
    keeper->UpdateData();
    ASSERT_TRUE(keeper->SaveData());
    EXPECT_EQ(store->GetString("UserData.unreadable"), damaged);
    // The new document holds the start model, collected from the scene; Ann from the damaged text
    // is not recovered.
    EXPECT_EQ(Stored().characters->size(), 1u);
    EXPECT_EQ(log().Errors(), 1);
    // The log is searched with a pattern, so the dot in the key is escaped.
    EXPECT_TRUE(log().Contains(LogLevel::Error, "UserData\\.unreadable"));

    // Once only: later saves leave the rescued text alone.
    ASSERT_TRUE(store->SetString("UserData.unreadable", "looked at"));
    // The marker written above would be overwritten if this second save rescued again. The error
    // count staying at 1 shows the same from the log.
    ASSERT_TRUE(keeper->SaveData());
    EXPECT_EQ(store->GetString("UserData.unreadable"), "looked at");
    EXPECT_EQ(log().Errors(), 1);
}

TEST_F(PlayerGameTest, EmptyStoredTextIsNoDocumentAndNothingToRescue) {
    Store("");
    BuildScene();
    EXPECT_FALSE(keeper->userData);
    keeper->UpdateData();
    ASSERT_TRUE(keeper->SaveData());
    EXPECT_FALSE(store->HasKey("UserData.unreadable"));
    EXPECT_EQ(log().Errors(), 0);
}

// Skipping a room shifts the ones after it: the document has hall 0, attic 1 and kitchen 2, the
// scene has hall 0 and kitchen 1. Characters must be matched by the document's index and not by
// the child index.
TEST_F(PlayerGameTest, RoomWithUnknownKeyIsSkippedAndTheOthersKeepTheirCharacters) {
    Store(UserDataJson::Write(Document({{"Ann", {0, 0, 0, 0}}, {"Bob", {1, kCell, 0, 0}}, {"Cy", {2, 8, 0, 0}}},
                                       House({{"hall", {0, 0, 0}, {}},
                                              {"attic", {kCell, 0, 0}, {}},
                                              {"kitchen", {8, 0, 0}, {}}}))));
    BuildScene();
    keeper->LoadData(keeper->userData);

    ASSERT_EQ(house.roomParent->childCount(), 2);
    const auto& list = keeper->listCharacter;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->roomObject.get(), AuthoredRoom(0));
    // Bob's room was the unknown one, so he is treated like a character with no room and hidden.
    EXPECT_FALSE(list[1]->roomObject);
    EXPECT_FALSE(list[1]->gameObject()->activeSelf());
    // Cy was saved in room 2, which is the kitchen and now child 1. Using 2 as a child index would
    // find no room in a house of two.
    EXPECT_EQ(list[2]->roomObject.get(), AuthoredRoom(1));
    EXPECT_EQ(AuthoredRoom(1)->GetComponent<ObjectItem>()->itemIndex, "kitchen");
    EXPECT_TRUE(list[2]->gameObject()->activeSelf());
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "'attic'"));

    keeper->UpdateData();
    std::vector<int> rooms;
    for (const auto& pos : *keeper->userData->charactersPos) rooms.push_back(pos->roomIndex);
    // The next save uses the indices of the house as it now stands: Ann stays at 0, Bob becomes -1
    // and Cy goes from 2 to 1.
    EXPECT_EQ(rooms, (std::vector<int>{0, -1, 1}));
}

// When the document has no list of rooms to build from, the authored house stands in for it, and
// the saved room indices are applied to the authored rooms.
TEST_F(PlayerGameTest, HouseWithoutRoomListStaysAsAuthoredAndCharactersAreRebuilt) {
    const struct {
        const char* what;
        Scripts::Data::NullableArray<RoomData> rooms;
    } cases[] = {
        {"empty rooms array", std::vector<std::optional<RoomData>>{}},
        {"house without items", std::vector<std::optional<RoomData>>{RoomData{Value3{5, 5, 5}, std::nullopt}}},
        {"null house", std::vector<std::optional<RoomData>>{std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty house is only a filler; the next line replaces the whole rooms array with that
        // of the case.
        UserData doc = Document({{"Ann", {1, kCell, 0, 0}}}, RoomData{});
        doc.rooms = c.rooms;
        Store(UserDataJson::Write(doc));
        BuildScene();
        const Ref<GameObject> hall = AuthoredRoom(0), kitchen = AuthoredRoom(1);

        keeper->LoadData(keeper->userData);

        EXPECT_TRUE(hall && kitchen);
        EXPECT_EQ(house.roomParent->childCount(), 2);
        // One case saves a house position of (5, 5, 5) without items. It must not be applied, or
        // the authored rooms would move with it.
        EXPECT_EQ(house.worldBuild->transform()->localPosition(), Vector3::zero);
        ASSERT_EQ(keeper->listCharacter.size(), 1u);
        // Ann's saved index 1 finds the second authored room, the kitchen.
        EXPECT_EQ(keeper->listCharacter[0]->roomObject.get(), kitchen.get());
        EXPECT_TRUE(keeper->listCharacter[0]->gameObject()->activeSelf());
        // The cases share one test and one application, so each clears its scene before the next
        // BuildScene creates a new one.
        for (GameObject* root : app().scenes().GetActiveScene()->GetRootGameObjects()) engine::Destroy(root);
    }
}

TEST_F(PlayerGameTest, CharactersWithoutSavedPositionWaitHiddenAtTheContainer) {
    const struct {
        const char* what;
        size_t positions;  // how many of the two positions the document keeps; npos: no array
    } cases[] = {{"no positions", std::string::npos}, {"one position for two", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserData doc = Document({{"Ann", {0, 0.5f, 0, 0}}, {"Bob", {1, kCell, 0, 0}}},
                                House({{"hall", {0, 0, 0}, {}}, {"kitchen", {kCell, 0, 0}, {}}}));
        // Two ways of lacking positions: no array at all, and an array shorter than the
        // characters. With one position kept, Ann has hers and Bob has none.
        if (c.positions == std::string::npos) {
            doc.charactersPos.reset();
        } else {
            doc.charactersPos->resize(c.positions);
        }
        Store(UserDataJson::Write(doc));
        BuildScene();

        keeper->LoadData(keeper->userData);

        const auto& list = keeper->listCharacter;
        ASSERT_EQ(list.size(), 2u);
        // Number of characters that still have a position, 0 or 1; those from this index on must
        // be hidden and without a room.
        const size_t kept = c.positions == std::string::npos ? 0 : c.positions;
        for (size_t i = 0; i < 2; ++i) {
            if (i < kept) {
                EXPECT_TRUE(list[i]->roomObject);
                continue;
            }
            EXPECT_FALSE(list[i]->roomObject) << i;
            EXPECT_FALSE(list[i]->gameObject()->activeSelf()) << i;
            // No position was applied, so the model stays where it was created, at the container's
            // own place (1, 0, -6).
            EXPECT_LT(Vector3::Distance(list[i]->transform()->position(), kContainerPos), 1e-5f) << i;
        }
        for (GameObject* root : app().scenes().GetActiveScene()->GetRootGameObjects()) engine::Destroy(root);
    }
}

TEST_F(PlayerGameTest, RoomIndexPastTheHouseLeavesTheCharacterHiddenWithoutRoom) {
    // A house of two rooms has the indices 0 and 1, so 2 is the first one past the end. Bob
    // follows Ann to show that one bad index does not stop the characters after it.
    Store(UserDataJson::Write(Document({{"Ann", {2, 0, 0, 0}}, {"Bob", {1, kCell, 0, 0}}},
                                       House({{"hall", {0, 0, 0}, {}}, {"kitchen", {kCell, 0, 0}, {}}}))));
    BuildScene();
    keeper->LoadData(keeper->userData);

    const auto& list = keeper->listCharacter;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0]->roomObject);
    EXPECT_FALSE(list[0]->gameObject()->activeSelf());
    EXPECT_EQ(list[1]->roomObject.get(), AuthoredRoom(1));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "character 0 lives in room 2, but the house has 2"));
}

TEST_F(PlayerGameTest, MaxRoomIsTheHouseUntilTheAccountRecordArrives) {
    Store(UserDataJson::Write(Document({{"Ann", {0, 0, 0, 0}}}, House({{"hall", {0, 0, 0}, {}},
                                                                      {"hall", {kCell, 0, 0}, {}},
                                                                      {"kitchen", {0, 0, kCell}, {}}}))));
    BuildScene();
    // The document has three rooms, but before LoadData only the two authored ones stand, and
    // MaxRoom counts what stands.
    EXPECT_EQ(keeper->MaxRoom(), 2);

    keeper->LoadData(keeper->userData);
    // Same frame: the two authored rooms are gone, the three rebuilt ones count.
    EXPECT_EQ(keeper->RoomCount(), 3);
    EXPECT_EQ(keeper->MaxRoom(), 3);
    EXPECT_FALSE(keeper->network->userData);  // nothing arrives without a cloud record service

    // The last value is the room limit of the account. Once the record is there, MaxRoom returns
    // its 5 instead of the 3 rooms of the house.
    keeper->network->userData = varnel::Cloud::Data::UserData{"uid-1", 0, 5};
    EXPECT_EQ(keeper->MaxRoom(), 5);
}

// A character's record is one object: the document's entry and the model's characterData, so an
// edit through the model is in the next save without a refresh, and a refresh hands the document
// the models' own records.
TEST_F(PlayerGameTest, TheDocumentHoldsEachCharactersOwnRecordNotACopy) {
    UserData doc = Document({{"Ann", {0, 0, 0, 0}}, {"Bob", {1, kCell, 0, 0}}},
                            House({{"hall", {0, 0, 0}, {}}, {"kitchen", {kCell, 0, 0}, {}}}));
    doc.characters->push_back(nullptr);
    doc.charactersPos->push_back(CharacterPosition{-1, 0, 0, 0});
    Store(UserDataJson::Write(doc));
    BuildScene();
    keeper->LoadData(keeper->userData);

    auto& records = *keeper->userData->characters;
    ASSERT_EQ(keeper->listCharacter.size(), 3u);
    // Compares addresses, not contents: an equal copy would fail here.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(keeper->listCharacter[i]->characterData.get(), records[i].get()) << i;
    // A null entry gives its model a new record of its own; the document keeps its null.
    ASSERT_TRUE(keeper->listCharacter[2]->characterData);
    EXPECT_EQ(records[2], nullptr);

    // Goes straight to SaveData without UpdateData, so the new name can reach the text only
    // through the shared record.
    keeper->listCharacter[1]->characterData->name = "Bea";
    ASSERT_TRUE(keeper->SaveData());
    EXPECT_EQ((*Stored().characters)[1]->name, "Bea");

    keeper->UpdateCharacterData();
    // Read again after the refresh instead of through the earlier reference, since the refresh may
    // have put a new array in place. The null at index 2 has now become the third model's record.
    const auto& refreshed = *keeper->userData->characters;
    ASSERT_EQ(refreshed.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(refreshed[i].get(), keeper->listCharacter[i]->characterData.get()) << i;
    }
    // The same edit made before the refresh would have been missing from the save, because the
    // document still held null for this character.
    keeper->listCharacter[2]->characterData->name = "Cy";
    ASSERT_TRUE(keeper->SaveData());
    EXPECT_EQ((*Stored().characters)[2]->name, "Cy");
}

// Models made from a template that holds a record start with an equal record of their own, so
// an edit to one character never changes another.
TEST_F(PlayerGameTest, CharactersMadeFromTheTemplateDoNotShareItsRecord) {
    BuildScene();
    // Set after the scene is built and before the models are made, so both models have a filled
    // record to start from.
    keeper->basePlayerPrefab->characterData = std::make_shared<CharacterData>(Character("Template"));
    PlayerCustomize* first = keeper->NewDummyCharacter();
    PlayerCustomize* second = keeper->NewDummyCharacter();
    ASSERT_TRUE(first && second && first->characterData && second->characterData);
    // Comparing shared pointers compares addresses. These two checks demand separate records, and
    // the dereferenced comparison below demands equal contents.
    EXPECT_NE(first->characterData, keeper->basePlayerPrefab->characterData);
    EXPECT_NE(first->characterData, second->characterData);
    EXPECT_EQ(*first->characterData, Character("Template"));
    first->characterData->name = "Changed";
    EXPECT_EQ(second->characterData->name, "Template");
    EXPECT_EQ(keeper->basePlayerPrefab->characterData->name, "Template");
}

}  // namespace
