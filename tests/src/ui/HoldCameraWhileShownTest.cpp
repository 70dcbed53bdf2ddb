/*
 * Checks that HoldCameraWhileShown rests the camera while its sheet is visible, and how that hold
 * combines with a DisableControl panel. Unlike DisableControl, the hold also ends when a parent is
 * hidden. Both components act on the one camera stored in MenuGame, so the tests read only
 * camera->isActive after each change of window, sheet or panel.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "src/characters/CameraController.h"
#include "src/ui/DisableControl.h"
#include "src/ui/HoldCameraWhileShown.h"
#include "src/game/MenuGame.h"
#include "tests/support/EngineFixture.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;

// A chat-like window with its sheet, and a menu panel with the ordinary marker beside it.
class HoldCameraWhileShownTest : public testing_support::EngineTest {
protected:
    HoldCameraWhileShownTest() {
        menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
        menu->cameraController = camera =
            GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
        camera->isActive = true;
        window = GameObject::Create("chatWindow");
        sheet = GameObject::Create("chatUI", window->transform());
        // Sheet and panel are hidden before their components are added, so each test starts with
        // the camera active and decides itself what is shown first.
        sheet->SetActive(false);
        sheet->AddComponent<Scripts::UI::HoldCameraWhileShown>();
        panel = GameObject::Create("panelMenu");
        panel->SetActive(false);
        panel->AddComponent<Scripts::UI::DisableControl>();
    }

    Scripts::UI::MenuGame* menu = nullptr;
    Scripts::UI::Controller::CameraController* camera = nullptr;
    GameObject* window = nullptr;
    GameObject* sheet = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(HoldCameraWhileShownTest, HidingTheSheetOrItsWindowGivesControlBack) {
    sheet->SetActive(true);
    EXPECT_FALSE(camera->isActive);
    sheet->SetActive(false);
    EXPECT_TRUE(camera->isActive) << "the sheet closed";

    sheet->SetActive(true);
    EXPECT_FALSE(camera->isActive);
    window->SetActive(false);
    EXPECT_TRUE(camera->isActive) << "the window hidden with the sheet still set shown";
    window->SetActive(true);
    EXPECT_FALSE(camera->isActive) << "shown again with its window";
}

TEST_F(HoldCameraWhileShownTest, APanelShownBeforeTheSheetHidesKeepsTheCameraResting) {
    sheet->SetActive(true);
    panel->SetActive(true);
    // The sheet's hold ends here while the panel is still open. Giving control back without regard
    // to the other holder would wrongly wake the camera; only hiding the panel, the last one left,
    // may do that.
    window->SetActive(false);
    EXPECT_FALSE(camera->isActive);
    panel->SetActive(false);
    EXPECT_TRUE(camera->isActive);
}

}  // namespace
