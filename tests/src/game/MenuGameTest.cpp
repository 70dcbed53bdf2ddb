/*
 * Checks how the menu moves between the start menu, the character creator, the sign-in panel and
 * the running game. StartGame picks which menu object is shown, and with true it also switches on
 * the camera and the rewarded-video manager. OpenCharacterCreator looks up the current model and
 * attaches the menu's own handlers to the creator's close and create events. Those handlers either
 * bring the start menu back or save the first character and open the sign-in. The screens animate,
 * so tests step through time before checking that one is hidden.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/UserDataJson.h"
#include "src/economy/AdsManager.h"
#include "src/economy/GameNetwork.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelScale.h"
#include "src/game/PlayerGame.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::SettingsStore;
using engine::Vector3;
using Scripts::Player::CharacterCreator;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;
using Scripts::UI::MenuGame;
using Scripts::UI::PanelScale;
using Scripts::World::HouseBuilder;

// The menu's part of the game scene: a one-room house, the keeper with the start menu's model,
// the free camera, three camera views, both screens, the sign-in panel (hidden as authored) and
// the character creator (hidden).
class MenuGameTest : public testing_support::EngineTest {
protected:
    MenuGameTest() : store(SettingsStore::Open(dataDir()).ValueOr(nullptr)) {
        // The store is made current before the scene is built, so objects that use the settings
        // find this test's own directory.
        SettingsStore::SetCurrent(store.get());
        engine::BuildScope scope;
        GameObject* templates = GameObject::Create("Templates");
        // The templates' parent is hidden so the room used for copying is not part of the visible
        // scene.
        templates->SetActive(false);
        auto* hall = HouseBuilder::BuildRoomTemplate("Hall", "hall", templates->transform());
        testing_support::GameKeeper wired = testing_support::WireGameKeeper({hall}, 4);
        keeper = wired.keeper;
        model = GameObject::Create("Model", wired.players)->AddComponent<PlayerCustomize>();
        model->roomObject = wired.house.roomParent->GetChild(0)->gameObject();
        model->isActive = true;

        camera = GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
        GameObject* views = GameObject::Create("cameraParent");
        // The order of creation gives the view index: 0 for the creator, 1 for the house and 2 for
        // building.
        for (const char* name : {"CreatorView", "HouseView", "BuildView"}) GameObject::Create(name, views->transform());

        menu = GameObject::Create("MenuGame")->AddComponent<MenuGame>();
        menu->cameraParent = views->transform();
        menu->cameraController = camera;
        menu->startMenu = GameObject::Create("startMenu");
        menu->gameMenu = GameObject::Create("gameMenu");
        menu->panelSignin = signin = Panel<PanelScale>("panelSignin");
        menu->characterCreator = creator = Panel<CharacterCreator>("characterCreator");
    }
    void TearDown() override {
        // The engine is torn down while the store is still current. The global pointer is cleared
        // afterwards, before the fixture's unique_ptr frees the store it points to.
        EngineTest::TearDown();
        SettingsStore::SetCurrent(nullptr);
    }

    // A hidden panel whose own rectangle is its animated part.
    template <class T>
    static T* Panel(const char* name) {
        GameObject* go = GameObject::Create(name);
        auto* rect = go->AddComponent<RectTransform>();
        T* panel = go->AddComponent<T>();
        panel->rectUI = rect;
        // Hiding comes last, after the components are added and rectUI is set, so the panel is
        // ready for its first Open(true).
        go->SetActive(false);
        return panel;
    }

    // The index of the only active view, -1 for none, -2 when several are active.
    int ActiveView() const {
        int found = -1;
        for (int i = 0; i < menu->cameraParent->childCount(); ++i) {
            if (!menu->cameraParent->GetChild(i)->gameObject()->activeSelf()) continue;
            if (found != -1) return -2;
            found = i;
        }
        return found;
    }

    std::unique_ptr<SettingsStore> store;
    PlayerGame* keeper = nullptr;
    PlayerCustomize* model = nullptr;
    Scripts::UI::Controller::CameraController* camera = nullptr;
    MenuGame* menu = nullptr;
    PanelScale* signin = nullptr;
    CharacterCreator* creator = nullptr;
};

TEST_F(MenuGameTest, ZoomStepsBetweenNeighbouringViewsAndStopsAtBothEnds) {
    enum Op { In, Out };
    struct Case {
        int start;  // -1: no view active
        std::vector<Op> ops;
        std::vector<int> expected;  // the active view after each step
    };
    // Zooming in lowers the index and zooming out raises it, held within 0 to 2. From view 0,
    // three steps out give 1, 2, 2. With no view active, both directions count from view 0, so in
    // gives 0 and out gives 1.
    const Case cases[] = {
        {1, {In, In}, {0, 0}},
        {0, {Out, Out, Out}, {1, 2, 2}},
        {-1, {In}, {0}},
        {-1, {Out}, {1}},
        {2, {In, Out}, {1, 2}},
    };
    for (const Case& c : cases) {
        menu->SetActiveCamera(c.start);
        ASSERT_EQ(ActiveView(), c.start);
        for (size_t i = 0; i < c.ops.size(); ++i) {
            c.ops[i] == In ? menu->CameraZoomIn() : menu->CameraZoomOut();
            EXPECT_EQ(ActiveView(), c.expected[i]) << "from view " << c.start << ", step " << i;
            // The stored index and the active objects are checked separately, since one could move
            // without the other.
            EXPECT_EQ(menu->activeCameraIndex, c.expected[i]);
        }
    }
    // The index is stored as given and not clamped, so it can name a view that does not exist.
    menu->SetActiveCamera(7);
    EXPECT_EQ(ActiveView(), -1) << "an index outside the views leaves none active";
    EXPECT_EQ(menu->activeCameraIndex, 7);
}

TEST_F(MenuGameTest, StartingTheGameLeavesAHiddenSignInPanelAloneAndClosesAnOpenOne) {
    Step();
    // An odd scale serves as a marker: a closing animation started on the hidden panel would
    // change it or show up in the tween count.
    signin->rectUI->SetLocalScale(Vector3(0.25f, 0.25f, 0.25f));
    menu->StartGame(true);
    EXPECT_FALSE(signin->gameObject()->activeSelf());
    EXPECT_EQ(engine::Tweens::ActiveCount(signin->rectUI.get()), 0) << "the hidden panel is not touched";
    EXPECT_EQ(signin->rectUI->localScale().x, 0.25f);
    EXPECT_FALSE(menu->startMenu->activeSelf());
    EXPECT_TRUE(menu->gameMenu->activeSelf());
    EXPECT_TRUE(camera->isActive);
    EXPECT_EQ(ActiveView(), 1);

    // The second half opens the panel first, so the same StartGame call now has something to
    // close.
    signin->Open(true);
    StepSeconds(0.5f);
    menu->StartGame(true);
    StepSeconds(0.5f);
    EXPECT_FALSE(signin->gameObject()->activeSelf());
}

TEST_F(MenuGameTest, OnlyStartingTheGameActivatesTheRewardedVideoManager) {
    GameObject* adsObject = GameObject::Create("AdsManager");
    // The object is hidden before the component is added. Otherwise the manager would wake at once
    // and set its instance before the game starts.
    adsObject->SetActive(false);
    menu->adsObject = adsObject->AddComponent<AdsManager>();
    Step();
    menu->StartGame(false);
    EXPECT_FALSE(adsObject->activeSelf());
    EXPECT_EQ(AdsManager::instance.get(), nullptr) << "no manager before the game starts";
    menu->StartGame(true);
    EXPECT_TRUE(adsObject->activeSelf());
    EXPECT_EQ(AdsManager::instance.get(), menu->adsObject.get());
}

TEST_F(MenuGameTest, ClosingTheCreatorOnTheStartMenuShowsItAgainAndWritesNothing) {
    Step();
    int strayListener = 0;
    // The listener is added before the creator is opened, because opening is what replaces the
    // listeners.
    creator->onCloseEvent.AddListener([&] { ++strayListener; });
    menu->StartGame(false);
    EXPECT_TRUE(menu->startMenu->activeSelf());
    EXPECT_FALSE(menu->gameMenu->activeSelf());

    // What the start menu's create button does.
    menu->startMenu->SetActive(false);
    menu->OpenCharacterCreator();
    EXPECT_EQ(menu->playerCustomize.get(), model);
    EXPECT_TRUE(creator->gameObject()->activeSelf());
    StepSeconds(0.5f);

    creator->Open(false);
    // A quarter of a second falls inside the closing animation, so the start menu must still be
    // hidden. The next half second takes it past the end.
    StepSeconds(0.25f);
    EXPECT_FALSE(menu->startMenu->activeSelf()) << "shown again only once the creator has closed";
    StepSeconds(0.5f);
    EXPECT_TRUE(menu->startMenu->activeSelf());
    EXPECT_FALSE(creator->gameObject()->activeSelf());
    EXPECT_EQ(strayListener, 0) << "earlier listeners are dropped";
    // Neither the stored key nor the keeper's data may appear, since a cancelled creation must not
    // look like an existing save.
    EXPECT_FALSE(store->HasKey(keeper->saveUserKey));
    EXPECT_FALSE(keeper->userData);
    EXPECT_FALSE(signin->gameObject()->activeSelf());
}

TEST_F(MenuGameTest, CreatingTheFirstCharacterSavesItAndOpensTheSignIn) {
    Step();
    menu->StartGame(false);
    menu->startMenu->SetActive(false);
    menu->OpenCharacterCreator();
    Scripts::Data::CharacterData record;
    record.name = "Mira";
    // The record goes on the model before the event fires, because the menu's handler saves what
    // the model holds at that moment.
    model->characterData = std::make_shared<Scripts::Data::CharacterData>(record);
    creator->onCreateCharacterEvent.Invoke();

    ASSERT_TRUE(store->HasKey(keeper->saveUserKey));
    // A parse error turns into an empty optional here, so broken JSON fails the next assertion
    // instead of being read.
    auto saved = Scripts::Data::UserDataJson::Read(store->GetString(keeper->saveUserKey)).ValueOr(std::nullopt);
    ASSERT_TRUE(saved && saved->characters);
    ASSERT_EQ(saved->characters->size(), 1u);
    EXPECT_EQ((*saved->characters)[0]->name, "Mira");
    EXPECT_TRUE(signin->gameObject()->activeSelf());
    // The start menu stays hidden because the sign-in panel takes its place. This is the
    // difference from closing the creator without creating.
    EXPECT_FALSE(menu->startMenu->activeSelf());
}

TEST_F(MenuGameTest, TheCurrentModelIsTheFirstLiveModelMarkedActive) {
    GameObject* others = GameObject::Create("Others");
    // The three flags are set separately so a model can fail the search for exactly one reason.
    auto add = [&](const char* name, bool objectActive, bool enabled, bool isActive) {
        auto* c = GameObject::Create(name, others->transform())->AddComponent<PlayerCustomize>();
        c->isActive = isActive;
        c->SetEnabled(enabled);
        c->gameObject()->SetActive(objectActive);
        return c;
    };
    // The fixture's own model would match first, so it is taken out of the running.
    model->isActive = false;
    // These three each miss one condition: the isActive mark, an active object or an enabled
    // component. They come before the live model, so a search that skipped a check would return
    // one of them.
    add("NotShown", true, true, false);
    add("Hidden", false, true, true);
    add("Disabled", true, false, true);
    PlayerCustomize* live = add("Live", true, true, true);
    EXPECT_EQ(menu->FindPlayerCustomize(), live);
    EXPECT_EQ(menu->playerCustomize.get(), live);

    live->isActive = false;
    // A search without a match also clears the remembered model, so a later use cannot act on the
    // previous one.
    EXPECT_EQ(menu->FindPlayerCustomize(), nullptr);
    EXPECT_FALSE(menu->playerCustomize);
}

}  // namespace
