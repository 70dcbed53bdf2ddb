// Scene 1 with a room behind the first: the close-up of the back room stands inside the front
// room, which makes way (with its character) while it does, and comes back afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "app/automation/Hooks.h"
#include "app/scenes/CameraHooks.h"
#include "app/scenes/RoomCutaway.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/RoomManager.h"
#include "tests/app/GameSceneFixture.h"

namespace {

class RoomCutawayTest : public testing_support::GameSceneFixture {
protected:
    RoomCutawayTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) {}
    void ReleaseBackend() override { backend.reset(); }

    static int Drawn(const engine::GameObject& object) {
        int n = 0;
        for (const engine::Renderer* renderer : object.GetComponentsInChildren<engine::Renderer>()) n += renderer->enabled();
        return n;
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};

TEST_F(RoomCutawayTest, TheFrontRoomMakesWayForACloseUpOfTheRoomBehindIt) {
    ASSERT_TRUE(LoadGameScene());
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    menu->StartGame(true);
    Step(2);
    ASSERT_TRUE(app::automation::CallHook(app::CameraHooks::kHouseCells, "0,1").ok());
    auto* rig = menu->cameraController.get();
    auto* cutaway = rig->GetComponent<app::RoomCutaway>();
    ASSERT_TRUE(cutaway);
    auto* keeper = Scripts::Player::PlayerGame::instance.get();
    engine::GameObject* front = keeper->roomManager->roomParent->GetChild(0)->gameObject();
    engine::GameObject* back = keeper->roomManager->roomParent->GetChild(1)->gameObject();
    engine::GameObject* frontResident = keeper->listCharacter[0]->gameObject();
    const int frontDrawn = Drawn(*front), residentDrawn = Drawn(*frontResident);
    ASSERT_GT(frontDrawn, 0);

    // The house view of the back room looks over the front room: nothing is hidden.
    rig->MoveToPos(back->transform()->position(), true);
    StepSeconds(2.5f);
    EXPECT_EQ(cutaway->hiddenRoom(), nullptr);
    // Zoomed in, the close-up stands in the front room.
    menu->CameraZoomIn();
    StepSeconds(2.5f);
    EXPECT_EQ(cutaway->hiddenRoom(), front);
    EXPECT_EQ(Drawn(*front), 0);
    EXPECT_EQ(Drawn(*frontResident), 0);
    EXPECT_GT(Drawn(*back), 0);
    // Back to the house view, and to the front room's own close-up: all of it is drawn again.
    menu->CameraZoomOut();
    StepSeconds(2.5f);
    EXPECT_EQ(cutaway->hiddenRoom(), nullptr);
    EXPECT_EQ(Drawn(*front), frontDrawn);
    EXPECT_EQ(Drawn(*frontResident), residentDrawn);
    rig->MoveToPos(front->transform()->position(), true);
    menu->CameraZoomIn();
    StepSeconds(2.5f);
    EXPECT_EQ(cutaway->hiddenRoom(), nullptr);
    EXPECT_EQ(Drawn(*front), frontDrawn);
}

}  // namespace
