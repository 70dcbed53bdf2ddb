/*
 * Checks when a panel carrying DisableControl takes camera control away and when it gives it back,
 * through the controller stored in MenuGame. The fixture builds the menu, a camera that starts
 * active and a hidden panel under a parent. The test then toggles panel and parent in turn and
 * reads camera->isActive after each step.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "src/characters/CameraController.h"
#include "src/ui/DisableControl.h"
#include "src/game/MenuGame.h"
#include "tests/support/EngineFixture.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;

class DisableControlTest : public testing_support::EngineTest {
protected:
    DisableControlTest() {
        menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
        menu->cameraController = camera =
            GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
        camera->isActive = true;
        parent = GameObject::Create("gameMenu");
        panel = GameObject::Create("panelRoom", parent->transform());
        panel->SetActive(false);
        panel->AddComponent<Scripts::UI::DisableControl>();
    }

    Scripts::UI::MenuGame* menu = nullptr;
    Scripts::UI::Controller::CameraController* camera = nullptr;
    GameObject* parent = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(DisableControlTest, OnlyHidingThePanelItselfGivesCameraControlBack) {
    EXPECT_TRUE(camera->isActive) << "a hidden panel does not block";
    panel->SetActive(true);
    EXPECT_FALSE(camera->isActive);

    // Hiding the parent leaves the panel's own active flag set, so control must not come back at
    // this step.
    parent->SetActive(false);
    EXPECT_FALSE(camera->isActive) << "hidden with its parent, the panel still counts as open";
    parent->SetActive(true);
    EXPECT_FALSE(camera->isActive);

    panel->SetActive(false);
    EXPECT_TRUE(camera->isActive);
}

}  // namespace
