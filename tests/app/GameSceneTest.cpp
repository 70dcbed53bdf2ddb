/*
 * Checks the main scene as a whole: how it is wired, what the start menu shows, how hooks and
 * clicks drive it, and how a house is rebuilt from a saved document. The fixture loads the scene
 * before each test, and the tests then reach its parts through the singleton instances, which are
 * replaced when a test loads the scene again. Actions go through hooks, injected mouse input or
 * direct calls. Since their effects need frames or time, a test steps the application before it
 * checks objects, log, stored files or vibration taps.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/Hooks.h"
#include "app/scenes/ChatHooks.h"
#include "app/scenes/CloudHooks.h"
#include "app/scenes/EconomyHooks.h"
#include "app/scenes/GameHooks.h"
#include "app/scenes/Scenes.h"
#include "app/scenes/SmallComponents.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/device/Haptics.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/cloud/FirestoreManager.h"
#include "src/cloud/StorageManager.h"
#include "src/data/UserDataJson.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/PlayerGame.h"
#include "src/game/StartMenu.h"
#include "src/world/ObjectItem.h"
#include "src/world/WorldBuild.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/StepUntil.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/ui/PanelScale.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Scripts::UI::MenuGame;
using Scripts::UI::PanelQuest;

// Scene 1 as the program builds it, headless, with input injected the way the backends do.
class GameSceneTest : public testing_support::GameSceneFixture {
protected:
    // The backend is made first, as LoadGameScene needs it in place. A failed load is only
    // recorded here, since GoogleTest's ASSERT macros cannot be used in a constructor.
    GameSceneTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) { EXPECT_TRUE(LoadGameScene()); }
    // Called at the start of the base TearDown, while the application that the backend was built
    // on still exists.
    void ReleaseBackend() override { backend.reset(); }

    // The first object of the name, hidden ones included.
    static GameObject* Named(const std::string& name) {
        // Stays null when no object has the name, so callers must check the result or compare it
        // with null.
        GameObject* found = nullptr;
        // The visitor's return value says whether to go on: it turns false at the first match,
        // which keeps a later object of the same name from replacing it.
        engine::SceneManager::ActiveScene()->Visit(true, [&](const GameObject& go) {
            if (go.name == name) found = const_cast<GameObject*>(&go);
            return found == nullptr;
        });
        return found;
    }

    // A left click at the centre of the object's rectangle, through Input and the event system.
    void Click(const GameObject* target) {
        // The corners are read after a canvas update, so that a layout changed since the last
        // frame does not send the click to an old place.
        engine::Canvas::UpdateAll();
        auto corners = static_cast<engine::RectTransform*>(target->transform())->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre. The cast above
        // requires a target with a RectTransform.
        const Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        engine::Input::InjectMouseMove(centre);
        engine::Input::InjectMouseButton(0, engine::Input::ButtonState::Down);
        // A step between press and release lets the event system handle the press before the
        // button comes up.
        Step();
        engine::Input::InjectMouseButton(0, engine::Input::ButtonState::Up);
        Step();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};

TEST_F(GameSceneTest, BuildsWithEveryReferenceNamedAfterItsFieldAndStartsOnTheStartMenu) {
    MenuGame* menu = MenuGame::instance.get();
    PanelQuest* quest = PanelQuest::instance.get();
    ASSERT_TRUE(menu && quest && Scripts::Player::PlayerGame::instance);
    auto* start = menu->startMenu->GetComponent<Scripts::UI::StartMenu>();
    ASSERT_TRUE(start);
    // Each reference is paired with the name its object must bear. The null checks turn an unset
    // reference into a null entry, which the loop reports by name instead of crashing here.
    const std::pair<const engine::Object*, std::string> fields[] = {
        {menu->cameraParent ? menu->cameraParent->gameObject() : nullptr, "cameraParent"},
        {menu->characterCreator ? menu->characterCreator->gameObject() : nullptr, "characterCreator"},
        {menu->panelSignin ? menu->panelSignin->gameObject() : nullptr, "panelSignin"},
        {menu->startMenu.get(), "startMenu"},
        {menu->gameMenu.get(), "gameMenu"},
        {quest->panelQuest ? quest->panelQuest->gameObject() : nullptr, "panelQuest"},
        {quest->contentText ? quest->contentText->gameObject() : nullptr, "contentText"},
        {quest->okText ? quest->okText->gameObject() : nullptr, "okText"},
        {quest->btnOk ? quest->btnOk->gameObject() : nullptr, "btnOk"},
        {quest->BtnCancel ? quest->BtnCancel->gameObject() : nullptr, "BtnCancel"},
        {start->messageText ? start->messageText->gameObject() : nullptr, "messageText"},
    };
    // Two things are checked for each entry: the object has the field's name, and a search by that
    // name finds this same object. The second guards lookups by name, such as Named("btnOk") in a
    // later test, against an earlier object with an equal name.
    for (const auto& [object, name] : fields) {
        ASSERT_NE(object, nullptr) << name << " is not set";
        EXPECT_EQ(static_cast<const GameObject*>(object)->name, name);
        EXPECT_EQ(Named(name), object) << name << " is not the first object of its name";
    }
    // The camera views are addressed by child index: the camera test uses child 0 as the starting
    // view and child 1 as the house, so the count and the component on each child matter.
    ASSERT_EQ(menu->cameraParent->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->cameraParent->GetChild(i)->gameObject()->GetComponent<engine::VirtualCamera>());
    ASSERT_TRUE(menu->cameraController);
    EXPECT_FALSE(menu->cameraController->isActive) << "no camera control before the game starts";

    // With no sign-in service the start menu is shown, and no dialog or sign-in panel.
    EXPECT_TRUE(menu->startMenu->activeInHierarchy());
    EXPECT_FALSE(menu->gameMenu->activeSelf());
    EXPECT_FALSE(quest->panelQuest->gameObject()->activeSelf());
    EXPECT_FALSE(menu->panelSignin->gameObject()->activeSelf());
    EXPECT_EQ(log().Errors(), 0);
}

TEST_F(GameSceneTest, TheAutomationHooksAreThereOnlyWhenAScriptDrivesTheRun) {
    // Built as a scripted run builds it: every part of the scene offers its entry points.
    const std::vector<std::string> scripted = app::automation::HookNames();
    // One hook is taken from each of five components, so a component that stops registering its
    // hooks is reported by the name of its missing hook.
    for (const char* name : {app::ChatHooks::kOpen, app::EconomyHooks::kStartGame, app::GameHooks::kQuestionPanel,
                             app::SmallComponents::kKeyboardHeight, app::CloudHooks::kCloudRecord})
        EXPECT_NE(std::find(scripted.begin(), scripted.end(), name), scripted.end()) << name;

    // Built as a played game builds it: nothing reaches around the screens.
    app::GameServices played = services.services();
    // Only this copy is changed. Registering the scenes again and reloading scene 1 replaces the
    // scripted scene that the fixture built.
    played.automation = false;
    app::RegisterScenes(app().scenes(), played);
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(1));
    Step();
    // The list must be empty, so this also proves that the hooks of the earlier, scripted scene
    // went away with it.
    EXPECT_EQ(app::automation::HookNames(), std::vector<std::string>());
    EXPECT_EQ(Named("GameHooks"), nullptr);
    // Shows that the scene really was built; otherwise the absence of GameHooks above would prove
    // nothing.
    EXPECT_NE(Named("MenuGame"), nullptr);
}

TEST_F(GameSceneTest, TheStartMenusModelGreetsWithTheFirstLineAfterASecond) {
    MenuGame* menu = MenuGame::instance.get();
    auto* start = menu->startMenu->GetComponent<Scripts::UI::StartMenu>();
    ASSERT_TRUE(menu->playerCustomize) << "the start menu found the model";
    // Lines and voice clips are matched by index, so both lists must have the same length; the
    // checks below use indexes 0 and 2.
    ASSERT_EQ(start->speakTexts.size(), 3u);
    ASSERT_EQ(start->speakClip.size(), 3u);
    EXPECT_TRUE(start->messageText->text.empty());
    // The text was empty just before, and a little over one second is enough for the first line
    // and its clip.
    StepSeconds(1.1f);
    EXPECT_EQ(start->messageText->text, start->speakTexts[0]);
    EXPECT_EQ(menu->playerCustomize->voiceSource->clip, start->speakClip[0]);
    // About 11 seconds in, the greeting has moved on to index 2, the last of the three lines.
    StepSeconds(10.0f);
    EXPECT_EQ(start->messageText->text, start->speakTexts[2]);
}

TEST_F(GameSceneTest, TheQuestionPanelOpensFromItsHookAndARealClickOnOkClosesIt) {
    ASSERT_TRUE(app::automation::CallHook(app::GameHooks::kQuestionPanel, "").ok());
    GameObject* dialog = PanelQuest::instance->panelQuest->gameObject();
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_TRUE(PanelQuest::instance->BtnCancel->gameObject()->activeSelf());
    // The dialog gets half a second to open before the click, and the same again after it before
    // it must be inactive.
    StepSeconds(0.5f);

    // The click goes through the event system and not straight to the button's handler, so it also
    // shows that the button can be reached on screen.
    Click(Named("btnOk"));
    EXPECT_TRUE(log().Contains(app::GameHooks::kConfirmedLine));
    StepSeconds(0.5f);
    EXPECT_FALSE(dialog->activeSelf());
    // The count is exact, so a tap added or lost at any of the three moments fails the test.
    EXPECT_EQ(haptics.lightTaps, 3) << "one tap on showing, one on confirming, one for the press (every button taps)";

    // The hook goes with the scene.
    app().scenes().LoadSceneImmediate(0);
    EXPECT_FALSE(app::automation::HasHook(app::GameHooks::kQuestionPanel));
}

TEST_F(GameSceneTest, TheMainCameraBlendsToTheViewMadeActive) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera && camera->GetComponent<engine::CameraBrain>());
    const Vector3 closeUp = MenuGame::instance->cameraParent->GetChild(0)->position();
    const auto* house = MenuGame::instance->cameraParent->GetChild(1)->gameObject()->GetComponent<engine::VirtualCamera>();
    // Before any switch the main camera already stands at view 0, which gives the blend below a
    // known start.
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), closeUp), 1e-4f);

    // Scripts switch views through the scene's hook; a view that is not there changes nothing.
    for (const char* wrong : {"3", "-1", "one", "1x", ""})
        EXPECT_FALSE(app::automation::CallHook(app::GameHooks::kCameraView, wrong).ok()) << wrong;
    // None of the refused texts changed the view. With three views the indexes run from 0 to 2, so
    // "3" is just past the end, and "1x" is refused although it begins with a valid index.
    EXPECT_EQ(MenuGame::instance->activeCameraIndex, 0);
    ASSERT_TRUE(app::automation::CallHook(app::GameHooks::kCameraView, "1").ok());
    // One second in, the camera must be more than 0.5 from both ends, which tells a gradual blend
    // from a jump. After 2.1 seconds in all it must have arrived, within 0.0001.
    StepSeconds(1.0f);
    const Vector3 midway = camera->transform()->position();
    EXPECT_GT(Vector3::Distance(midway, closeUp), 0.5f);
    EXPECT_GT(Vector3::Distance(midway, house->transform()->position()), 0.5f);
    StepSeconds(1.1f);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), house->transform()->position()), 1e-4f);
    // The blend carries the lens as well as the position, so the field of view must end at that of
    // the house view.
    EXPECT_FLOAT_EQ(camera->fieldOfView, house->fieldOfView);
}

TEST_F(GameSceneTest, ANewHouseIsTheLivingRoomWithAllSixRoomsToBuild) {
    auto* keeper = Scripts::Player::PlayerGame::instance.get();
    ASSERT_TRUE(keeper && keeper->itemsAble && keeper->worldBuild);
    std::vector<std::string> keys;
    for (const auto& item : keeper->itemsAble->items) {
        ASSERT_TRUE(item);
        keys.push_back(item->GetComponent<Scripts::World::ObjectItem>()->itemIndex);
    }
    // Compared as a whole list, so a missing, extra or reordered room fails the test.
    EXPECT_EQ(keys, (std::vector<std::string>{"bedroom", "livingroom", "kitchen", "studio", "library", "garden"}));

    engine::Transform* rooms = keeper->worldBuild->roomParent.get();
    ASSERT_TRUE(rooms);
    // Six rooms can be built, but only one stands in a new house.
    ASSERT_EQ(rooms->childCount(), 1);
    engine::GameObject* first = rooms->GetChild(0)->gameObject();
    EXPECT_EQ(first->GetComponent<Scripts::World::ObjectItem>()->itemIndex, "livingroom");
    EXPECT_EQ(MenuGame::instance->playerCustomize->roomObject.get(), first) << "the start menu's character lives there";
}

// Starting the game rebuilds the house and the characters from the stored document: without that
// load every other test would still pass, with the start menu's model and the authored house.
TEST_F(GameSceneTest, StartingTheGameRebuildsTheHouseAndCharactersFromTheStoredDocument) {
    auto* keeper = Scripts::Player::PlayerGame::instance.get();
    ASSERT_TRUE(keeper);
    // The document is brought up to date from the scene before it is read as the starting point of
    // the edited save.
    keeper->UpdateData();
    ASSERT_TRUE(keeper->userData);
    // The live scene's own document, edited as text: two characters in two rooms.
    auto doc = nlohmann::json::parse(Scripts::Data::UserDataJson::Write(*keeper->userData));
    // The edits below copy element 0 of each list and then address the copy as element 1, which
    // holds only if there is exactly one character and one room item to begin with.
    ASSERT_EQ(doc["characters"].size(), 1u);
    ASSERT_EQ(doc["rooms"][0]["items"].size(), 1u);
    // The first character is renamed before being copied, so the copy starts as Ada and then
    // becomes Bea. Her position is copied too and given roomIndex 1, which is the place of the
    // kitchen added to the room items below.
    doc["characters"][0]["name"] = "Ada";
    doc["characters"].push_back(doc["characters"][0]);
    doc["characters"][1]["name"] = "Bea";
    doc["charactersPos"].push_back(doc["charactersPos"][0]);
    doc["charactersPos"][1]["roomIndex"] = 1;
    doc["rooms"][0]["items"].push_back(doc["rooms"][0]["items"][0]);
    doc["rooms"][0]["items"][1]["itemIndex"] = "kitchen";
    // The edited text goes into the current settings store under the keeper's own key, where the
    // reloaded scene finds it.
    store->SetString(keeper->saveUserKey, doc.dump());

    // The scene as it starts with that save: the keeper reads the document, nothing is built yet.
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(1));
    Step();
    // The earlier pointer belongs to the scene that the load has just replaced, so the keeper is
    // fetched again.
    keeper = Scripts::Player::PlayerGame::instance.get();
    ASSERT_TRUE(keeper && keeper->userData);
    // The document is loaded but the list is still empty, so the characters found later can only
    // come from StartGame.
    EXPECT_TRUE(keeper->listCharacter.empty());

    MenuGame::instance->StartGame(true);
    Step();
    std::vector<std::string> names;
    for (const auto& character : keeper->listCharacter) {
        ASSERT_TRUE(character && character->characterData);
        // The name is optional; a missing one becomes "?" and shows up in the failed comparison.
        names.push_back(character->characterData->name.value_or("?"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Bea"}));
    engine::Transform* rooms = keeper->worldBuild->roomParent.get();
    ASSERT_TRUE(rooms);
    std::vector<std::string> built;
    for (int i = 0; i < rooms->childCount(); ++i)
        built.push_back(rooms->GetChild(i)->gameObject()->GetComponent<Scripts::World::ObjectItem>()->itemIndex);
    EXPECT_EQ(built, (std::vector<std::string>{"livingroom", "kitchen"}));
    ASSERT_EQ(keeper->listCharacter.size(), 2u);
    // Bea's saved roomIndex of 1 must lead to the second child, the kitchen, and not to the first
    // room, whose position entry hers was copied from.
    EXPECT_EQ(keeper->listCharacter[1]->roomObject.get(), rooms->GetChild(1)->gameObject()) << "Bea lives in the kitchen";
}

}  // namespace

namespace {

// A scene built without a program keeps the guest's record and backup on this device, under the
// test's data folder, for the account the sign-in manager signed in.
TEST_F(GameSceneTest, AGuestsRecordAndBackupAreKeptOnThisDeviceWithoutAProgram) {
    auto* auth = varnel::Cloud::FirebaseAuth::instance.get();
    auto* records = varnel::Cloud::FirestoreManager::instance.get();
    auto* backups = varnel::Cloud::StorageManager::instance.get();
    ASSERT_TRUE(auth && records && backups);
    auth->SignInAnonymous();
    // The sign-in finishes over later frames. The game menu becoming active is the sign that it is
    // done, and only then are the user and the record's reference read.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return MenuGame::instance->gameMenu->activeSelf(); }));
    ASSERT_TRUE(auth->USER());
    const std::string uid = auth->USER()->uid;
    EXPECT_EQ(records->userRef, uid) << "the sign-in connected the record";

    // Empty means that the callback has not run yet, which keeps a pending request apart from one
    // that answered false.
    std::optional<bool> written;
    records->SetUserData({uid, 12, 4}, [&](bool ok) { written = ok; });
    std::optional<bool> uploaded;
    backups->UploadUserDataStorage("game", 10, R"({"characters":[]})", [&](bool ok) { uploaded = ok; });
    // The condition asks only whether both callbacks have answered, not what they said, so a
    // failed write ends the wait at once and is caught by the next check.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return written && uploaded; }));
    EXPECT_TRUE(*written && *uploaded);
    // Both paths contain the user's id, which keeps the record and the backup of one account apart
    // from those of another.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "cloud" / "documents" / "users" / (uid + ".json")));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "cloud" / "files" / "users" / uid / "data" / "game.data"));
}

}  // namespace
