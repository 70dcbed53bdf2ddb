// The coins in scene 1 as the program builds it, headless, over the device's own cloud record
// and backup: the header, the coin panel's commands, guests, and the backup and restore of the
// house.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "src/characters/CharacterCreator.h"
#include "src/cloud/AuthUtils.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"
#include "src/data/UserDataJson.h"
#include "src/economy/GameNetwork.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/PlayerGame.h"
#include "src/game/CustomizeRoomUI.h"
#include "src/world/HouseBuilder.h"
#include "src/world/ObjectItem.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/support/LocalCloud.h"
#include "tests/support/StepUntil.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/ItemsAble.h"
#include "src/world/RoomManager.h"
#include "src/world/WorldBuild.h"

namespace {

using Scripts::Network::GameNetwork;
using Scripts::Player::PlayerGame;
using Scripts::UI::PanelQuest;
using varnel::Cloud::Data::UserData;

// Runs scene 1 without a window over a cloud kept in the test's own data folder. Tests call Enter
// first, which leaves the game started and network set, and then answer the game's questions
// through Question and PressYes.
class CoinsTest : public testing_support::GameSceneFixture {
protected:
    // The base fixture is constructed before these members, so app() and dataDir() can already be
    // used here.
    CoinsTest() : backend(std::make_unique<engine::HeadlessBackend>(app())), cloud(dataDir() / "cloud") {}
    void ReleaseBackend() override { backend.reset(); }

    // Scene 1 with the start menu's character saved, entered with the given cloud record (none: a
    // new account) as a player whose sign-in is not a guest's.
    void Enter(std::optional<UserData> record) {
        // The scene is loaded twice. The first load exists to produce a save with the start menu's
        // character, and the second one starts from that save, as a returning player would.
        ASSERT_TRUE(LoadGameScene());
        PlayerGame::instance->UpdateData();
        ASSERT_TRUE(PlayerGame::instance->SaveData());
        ASSERT_TRUE(app().scenes().LoadSceneImmediate(1));
        Step();
        auto* records = varnel::Cloud::FirestoreManager::instance.get();
        ASSERT_TRUE(records);
        records->ConnectCloudStore();
        // The record is written and its callback awaited before StartGame, so that the game finds
        // it when it reads the account. With no record this step is left out and the game meets an
        // account that has none yet.
        if (record) {
            std::optional<bool> put;
            records->SetUserData(*record, [&](bool ok) { put = ok; });
            ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return put.has_value(); }));
        }
        Scripts::UI::MenuGame::instance->StartGame(true);
        network = PlayerGame::instance->network.get();
        ASSERT_TRUE(network);
        // The account record arrives some frames after the start. The tests read and compare
        // network->userData directly, so Enter does not end before it is there.
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return network->userData.has_value(); }));
        Step();
    }

    // Gives an empty text when no question is open, so the text left in a closed panel cannot be
    // mistaken for a question being asked.
    std::string Question() const {
        PanelQuest* quest = PanelQuest::instance.get();
        return quest && quest->IsAsking() ? quest->contentText->text : std::string();
    }
    // Runs the button's click handlers directly, without a pointer press or a frame, so the
    // effects that do not wait can be checked on the next line.
    void PressYes() { PanelQuest::instance->btnOk->onClick.Invoke(); }
    bool AwaitQuestion(const std::string& text) {
        return testing_support::StepUntil(app(), [&] { return Question() == text; });
    }
    // Downloads the stored backup and steps the game until the callback has come. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value; after a timeout the result
    // is empty, and callers check for that.
    std::optional<std::string> Backup() {
        std::optional<std::string> file;
        varnel::Cloud::StorageManager::instance->DownloadUserDataStorage("game", [&](std::string t) { file = std::move(t); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return file.has_value(); }));
        return file;
    }
    // UploadData asks before it does anything. The first Yes confirms the backup and the second
    // closes the notice that it is done, so the next question starts from a closed panel.
    void BackUp() {
        network->UploadData();
        PressYes();
        ASSERT_TRUE(AwaitQuestion("Data has been backed up."));
        PressYes();
    }
    // Counts by the start of the name, so that add buttons with anything appended to their names
    // are counted as well.
    int AddButtons() {
        int count = 0;
        for (engine::Button* button : app().scenes().GetActiveScene()->FindObjectsOfType<engine::Button>())
            if (button->gameObject()->name.starts_with("btnAddRoom")) ++count;
        return count;
    }
    int Rooms() { return PlayerGame::instance->RoomCount(); }

    std::unique_ptr<engine::HeadlessBackend> backend;
    testing_support::LocalCloud cloud;
    GameNetwork* network = nullptr;
};

TEST_F(CoinsTest, TheHeaderShowsANewAccountsBalanceAndSlots) {
    Enter(std::nullopt);
    // The record's numbers are the coins and then the room slots: a new account has 0 coins and 3
    // slots, and the header must show the same two.
    EXPECT_EQ(network->userData, (UserData{"player-1", 0, 3}));
    EXPECT_EQ(engine::GameObject::Find("textCoin")->GetComponent<engine::Text>()->text, "0");
    EXPECT_EQ(engine::GameObject::Find("textSlot")->GetComponent<engine::Text>()->text, "3");
    EXPECT_TRUE(engine::GameObject::Find("btnSlot")->activeInHierarchy());
}

// With the building screen open and the house at its limit, a bought slot brings add buttons.
TEST_F(CoinsTest, ASlotBoughtWhileBuildingBringsTheAddButtons) {
    // 150 coins are exactly the price of a slot, and one slot is already used by the one room. The
    // purchase must therefore leave 0 coins and 2 slots, and the label reads 1/2.
    Enter(UserData{"player-1", 150, 1});
    auto* screen = app().scenes().GetActiveScene()->FindObjectOfType<Scripts::UI::Build::CustomizeRoomUI>(true);
    ASSERT_TRUE(screen);
    screen->Open(true);
    Step(2);
    ASSERT_EQ(Rooms(), 1);
    EXPECT_EQ(AddButtons(), 0);
    network->btnBuyMoreSlot->onClick.Invoke();
    EXPECT_EQ(Question(), "Use 150 coins to add a location to create a room.");
    PressYes();
    // The purchase goes through the cloud record, so the add buttons come some frames after Yes
    // and are waited for.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return AddButtons() > 0; }));
    EXPECT_EQ(network->userData, (UserData{"player-1", 0, 2}));
    EXPECT_EQ(screen->textRoomSlot->text, "1<size=50>/2</size>");
}

// Signed in as a guest on this device: the account-only objects are hidden as the game starts,
// before the record arrives, and stay hidden in the coin panel.
TEST_F(CoinsTest, AGuestNeverSeesTheAccountOnlyObjects) {
    // Enter is not used here, because it starts the game for a player who is not a guest. The test
    // makes the save itself and lets the guest sign-in start the game.
    ASSERT_TRUE(LoadGameScene());
    PlayerGame::instance->UpdateData();
    ASSERT_TRUE(PlayerGame::instance->SaveData());
    network = PlayerGame::instance->network.get();
    ASSERT_FALSE(network->objectsNotAnonymous.empty());
    // The objects must be visible before the sign-in, otherwise finding them hidden afterwards
    // would prove nothing.
    for (const auto& object : network->objectsNotAnonymous) ASSERT_TRUE(object->activeSelf()) << object->name;
    varnel::Cloud::FirebaseAuth::instance->SignInAnonymous();
    auto* gameMenu = Scripts::UI::MenuGame::instance->gameMenu.get();
    // The game menu becoming active marks the start of the game. The objects are checked right
    // then, without waiting for the account record.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return gameMenu->activeSelf(); }));
    EXPECT_EQ(store->GetInt(varnel::Cloud::AuthUtils::LOGGED_TYPE), varnel::Cloud::AuthUtils::GUEST);
    for (const auto& object : network->objectsNotAnonymous) EXPECT_FALSE(object->activeSelf()) << object->name;
    network->panelCoin->Open(true);
    Step(2);
    for (const auto& object : network->objectsNotAnonymous) EXPECT_FALSE(object->activeInHierarchy()) << object->name;
}

// 149 coins are one short of the price of 150. The first Yes accepts the offer and brings the
// question about too few coins; the second Yes opens the panel. Coins and slots must both stay as
// they were.
TEST_F(CoinsTest, TooFewCoinsForASlotOpenTheCoinPanelOnYes) {
    Enter(UserData{"player-1", 149, 3});
    network->BuyMoreSlot();
    PressYes();
    ASSERT_TRUE(AwaitQuestion("The coin in the account is not enough to make the transaction, do you want to add more coins?"));
    PressYes();
    Step(2);
    EXPECT_TRUE(engine::GameObject::Find("panelCoin")->activeSelf());
    EXPECT_EQ(network->userData, (UserData{"player-1", 149, 3}));
}

// The restore rebuilds the house from the backup, and the local save is the backup again.
TEST_F(CoinsTest, ARestoreRebuildsTheHouseAndTheSaveEqualsTheBackup) {
    Enter(UserData{"player-1", 0, 3});
    BackUp();
    // Read before the house is changed, as it is the reference for everything the restore has to
    // bring back.
    const std::optional<std::string> backup = Backup();
    ASSERT_TRUE(backup && !backup->empty());

    // The house changes: a second room at a free spot, saved.
    PlayerGame* keeper = PlayerGame::instance.get();
    // The room is placed at the first free spot the room manager offers, so the test does not
    // depend on fixed coordinates.
    const auto spots = keeper->roomManager->GetEmptyPos();
    ASSERT_FALSE(spots.empty());
    auto* kitchen = keeper->itemsAble->items.at(2)->GetComponent<Scripts::World::ObjectItem>();
    ASSERT_TRUE(kitchen);
    Scripts::World::HouseBuilder::PlaceRoom(*kitchen, keeper->worldBuild->roomParent.get(), spots.front());
    // The local save must hold the second room before the restore. Otherwise the save would match
    // the backup from the start and the last checks would say nothing.
    keeper->UpdateData();
    ASSERT_TRUE(keeper->SaveData());
    ASSERT_EQ(Rooms(), 2);

    network->DownloadData();
    EXPECT_EQ(Question(), "Do you want to recover character data?");
    PressYes();
    ASSERT_TRUE(AwaitQuestion("Data has been set."));
    EXPECT_EQ(Rooms(), 1);
    EXPECT_EQ(keeper->listCharacter.size(), 1u);
    // Reading can fail, or succeed without finding a document; ValueOr turns both into an empty
    // optional, which the next line catches.
    const auto saved = Scripts::Data::UserDataJson::Read(store->GetString(keeper->saveUserKey)).ValueOr(std::nullopt);
    ASSERT_TRUE(saved);
    // The records are compared first and the raw text after that. The second check is stricter:
    // the restored save must match the backup character for character.
    EXPECT_EQ(*saved, **Scripts::Data::UserDataJson::Read(*backup));
    EXPECT_EQ(store->GetString(keeper->saveUserKey), *backup);
}

// The save document holds the very records the models show, so a backup right after an edit
// carries it without a refresh first.
TEST_F(CoinsTest, ABackupRightAfterACharacterEditHoldsTheEdit) {
    Enter(UserData{"player-1", 0, 3});
    auto* menu = Scripts::UI::MenuGame::instance.get();
    menu->OpenCharacterCreator();
    Step(2);
    Scripts::Player::CharacterCreator* creator = menu->characterCreator.get();
    ASSERT_TRUE(creator && creator->inputName && creator->inputDescription);
    creator->inputName->SetText("Mira");
    creator->inputDescription->SetText("Paints the sunrise every morning.");
    creator->CreateCharacter();
    ASSERT_TRUE(menu->playerCustomize);
    // Compares the addresses, not the contents: the model and the save document must share one
    // record, so that an edit to one is an edit to the other.
    EXPECT_EQ(menu->playerCustomize->characterData.get(), PlayerGame::instance->userData->characters->front().get());
    EXPECT_EQ(menu->playerCustomize->characterData->description, "Paints the sunrise every morning.");
    BackUp();
    const auto backup = Scripts::Data::UserDataJson::Read(Backup().value_or("")).ValueOr(std::nullopt);
    ASSERT_TRUE(backup && backup->characters && !backup->characters->empty());
    EXPECT_EQ(backup->characters->front()->description, "Paints the sunrise every morning.");
}

}  // namespace
