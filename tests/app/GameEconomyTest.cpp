/*
 * Follows the energy meter and the rewarded video from a freshly loaded scene to the loading of
 * the next video. Automation hooks set the stage: one starts the game, which brings the ad manager
 * to life, and another sets the energy. After that the tests act as a player does, with injected
 * clicks on the meter, the question and the video's close button. Between an action and its check
 * they step the application themselves, then read the outcome from the scene's objects and the
 * log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/automation/Hooks.h"
#include "app/scenes/EconomyHooks.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/ads/PromoPanel.h"
#include "src/characters/CameraController.h"
#include "src/economy/AdsManager.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "tests/app/GameSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Scripts::UI::MenuGame;
using Scripts::UI::PanelQuest;

// Scene 1 headless, entered as a signed-in player enters it, with the desktop promotional videos.
class GameEconomyTest : public testing_support::GameSceneFixture {
protected:
    // The base class is complete by now, so app() can be used to make the backend, which must
    // exist before the scene loads. EXPECT_TRUE is used because GoogleTest's ASSERT macros cannot
    // be used in a constructor.
    GameEconomyTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) { EXPECT_TRUE(LoadGameScene()); }
    void ReleaseBackend() override { backend.reset(); }

    // Clicks the middle of the target, taken as the mean of two opposite corners: (100, 40) and
    // (180, 80) give (140, 60). The target's transform must be a RectTransform, as the cast is
    // unchecked. Press and release each get their own step, so the application sees them in
    // separate frames.
    void Click(const engine::Component* target) {
        engine::Canvas::UpdateAll();
        auto corners = static_cast<engine::RectTransform*>(target->transform())->GetWorldCorners();
        engine::Input::InjectMouseMove(Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f));
        engine::Input::InjectMouseButton(0, engine::Input::ButtonState::Down);
        Step();
        engine::Input::InjectMouseButton(0, engine::Input::ButtonState::Up);
        Step();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};

TEST_F(GameEconomyTest, TheMeterSitsInTheGameMenuAndTheVideoManagerWaitsForTheGameToStart) {
    MenuGame* menu = MenuGame::instance.get();
    ASSERT_TRUE(menu && menu->limitStamina && menu->adsObject);
    LimitStamina* energy = menu->limitStamina.get();
    ASSERT_EQ(energy->textStamina.size(), 1u);
    const engine::Text* label = energy->textStamina[0].get();
    EXPECT_EQ(label->gameObject()->name, "textStamina");
    EXPECT_TRUE(label->transform()->IsChildOf(menu->gameMenu->transform()));
    EXPECT_EQ(label->text, "5") << "a new player has a full bar";
    EXPECT_FALSE(menu->adsObject->gameObject()->activeSelf());
    // The manager's instance stays null while its object is inactive; starting the game below
    // activates it, and the instance then equals the menu's adsObject.
    EXPECT_EQ(AdsManager::instance.get(), nullptr);
    ASSERT_TRUE(platform::ads::PromoPanel::instance);
    EXPECT_FALSE(platform::ads::PromoPanel::instance->panel->activeSelf());

    ASSERT_TRUE(app::automation::CallHook(app::EconomyHooks::kStartGame, ""));
    EXPECT_TRUE(menu->gameMenu->activeInHierarchy());
    EXPECT_EQ(AdsManager::instance.get(), menu->adsObject.get());
    Step(2);
    EXPECT_TRUE(log().Contains("^Rewarded ad loaded with response : desktop promotional video"));
    EXPECT_EQ(log().Errors(), 0);
}

TEST_F(GameEconomyTest, ATapOnTheMeterOffersTheVideoWhichFillsTheBarAfterItsCountdown) {
    ASSERT_TRUE(app::automation::CallHook(app::EconomyHooks::kStartGame, ""));
    // The hook takes a number as text. A word is refused, and the label checked below still shows
    // 2.
    ASSERT_TRUE(app::automation::CallHook(app::EconomyHooks::kEnergy, "2"));
    EXPECT_FALSE(app::automation::CallHook(app::EconomyHooks::kEnergy, "two"));
    StepSeconds(0.5f);
    LimitStamina* energy = MenuGame::instance->limitStamina.get();
    // Below the maximum the label adds the limit and a countdown; at the maximum it is the bare
    // number, as the check for "5" at the end shows.
    EXPECT_EQ(energy->textStamina[0]->text, "<b>2</b><size=30>/5 03:00") << "the test clock stands still";

    Click(energy->textStamina[0]->transform()->parent());
    PanelQuest* quest = PanelQuest::instance.get();
    ASSERT_TRUE(quest->IsAsking());
    EXPECT_EQ(quest->contentText->text, "Do you want to watch promotional video to full 5 energy.");
    StepSeconds(0.5f);
    Click(quest->btnOk.get());

    platform::ads::PromoPanel* promo = platform::ads::PromoPanel::instance.get();
    EXPECT_TRUE(promo->panel->activeInHierarchy());
    EXPECT_FALSE(promo->btnClose->gameObject()->activeSelf());
    EXPECT_FALSE(MenuGame::instance->cameraController->isActive) << "the house rests while the video plays";
    // The two waits bracket the end of the countdown: 4.5 seconds after the click the energy is
    // still 2, and at 5.1 seconds it is 5 and the close button has appeared.
    StepSeconds(4.5f);
    EXPECT_EQ(energy->currentStamina, 2);
    StepSeconds(0.6f);
    EXPECT_EQ(energy->currentStamina, 5);
    EXPECT_EQ(energy->textStamina[0]->text, "5");
    ASSERT_TRUE(promo->btnClose->gameObject()->activeInHierarchy());

    // The first video's load has already been logged. Without clearing the log, the last check
    // would match that old line and not prove that another video was loaded.
    log().Clear();
    Click(promo->btnClose.get());
    EXPECT_FALSE(promo->panel->activeSelf());
    EXPECT_TRUE(MenuGame::instance->cameraController->isActive);
    Step(2);  // the close is handled, then the next video's load
    EXPECT_TRUE(log().Contains("^Rewarded Ad full screen content closed\\.$"));
    EXPECT_TRUE(log().Contains("^Rewarded ad loaded with response"));
}

}  // namespace
