#include <gtest/gtest.h>

#include <memory>

#include "app/assets/rooms/RoomAssets.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/ThirdPersonController.h"
#include "src/data/UserDataJson.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/WorldBuild.h"
#include "tests/app/GameSceneFixture.h"
#include "engine/core/Transform.h"

namespace {

using app::assets::RoomAssets;
using engine::GridGraph;
using engine::Vector3;

// Scene 1 started from a stored save, as a returning player starts it: the house is built only
// when the game starts, after the walking grid first scanned an empty scene.
class WalkingGridTest : public testing_support::GameSceneFixture {
protected:
    WalkingGridTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) {
        EXPECT_TRUE(LoadGameScene());
        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        keeper->UpdateData();
        store->SetString(keeper->saveUserKey, Scripts::Data::UserDataJson::Write(*keeper->userData));
        EXPECT_TRUE(app().scenes().LoadSceneImmediate(1));
        Step();
        Scripts::UI::MenuGame::instance->StartGame(true);
        Step(2);
        grid = GridGraph::active();
    }
    void ReleaseBackend() override { backend.reset(); }

    bool WalkableAt(const Vector3& p) const {
        int x = 0, z = 0;
        return grid->Cell(p, x, z) && grid->NodeAt(x, z)->walkable;
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    GridGraph* grid = nullptr;
};

TEST_F(WalkingGridTest, TheRigsRoomIsScannedWithItsFurnitureBlockingAndItsMiddleOpen) {
    ASSERT_TRUE(grid);
    auto* rig = Scripts::UI::MenuGame::instance->cameraController.get();
    engine::GameObject* room = rig->GetRoomByPos(rig->standPos);
    ASSERT_TRUE(room);
    const Vector3 middle = room->transform()->position();
    EXPECT_TRUE(WalkableAt(middle + Vector3(0.1f, 0, 0.1f)));
    // Open, but not the whole room: walls and furniture take their share.
    const int open = grid->walkableCount();
    EXPECT_GT(open, 100);
    EXPECT_LT(open, 300);

    int pieces = 0, edges = 0;
    for (const auto* box : room->GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->gameObject() == room) continue;  // the floor
        // The invisible edges of the open sides: taps and the grid see through them.
        if (box->gameObject()->layer == engine::Physics::kIgnoreRaycastLayer) {
            ++edges;
            continue;
        }
        ++pieces;
        EXPECT_EQ(box->gameObject()->layer, RoomAssets::kObstacleLayer);
        const Vector3 under = box->transform()->TransformPoint(box->center);
        EXPECT_FALSE(WalkableAt(under)) << box->gameObject()->name << " at " << under;
    }
    EXPECT_GT(pieces, 3);
    EXPECT_EQ(edges, 2);
    // Every open node stands on the floor, none on a table or a sofa (the ray test of the
    // floor box reads a few millimetres high near its front edge).
    for (const GridGraph::Node& node : grid->nodes()) {
        if (!node.walkable) continue;
        EXPECT_NEAR(node.position.y, middle.y, 0.02f) << node.position;
    }

    // A walk from the middle into the open front corner goes round nothing and arrives.
    const engine::Path path = grid->FindPath(middle, middle + Vector3(1.5f, 0, -1.5f));
    EXPECT_FALSE(path.error) << path.errorLog;
}

TEST_F(WalkingGridTest, ACharacterStandsAndJumpsOnFurnitureAndShovesTheRoomsBall) {
    auto* rig = Scripts::UI::MenuGame::instance->cameraController.get();
    Scripts::Player::PlayerCustomize* character = rig->playerActive.get();
    ASSERT_TRUE(character);
    engine::GameObject* room = rig->GetRoomByPos(rig->standPos);
    ASSERT_TRUE(room);
    engine::Transform* table = room->transform()->Find("CoffeeTable");
    ASSERT_TRUE(table);
    auto* steer = character->GetComponent<Scripts::Player::ThirdPersonController>();
    auto* input = character->GetComponent<Scripts::InputSystem::PlayerController>();
    ASSERT_TRUE(steer && input);

    // Let go above the coffee table, it lands on the table and stands there: grounded, not
    // falling in place.
    character->transform()->SetPosition(table->position() + Vector3(0, 1.0f, 0));
    steer->SetEnabled(true);
    StepSeconds(1.5f);
    const float top = character->transform()->position().y;
    EXPECT_GT(top, room->transform()->position().y + 0.2f);
    EXPECT_TRUE(steer->Grounded);
    EXPECT_FALSE(character->GetComponent<engine::Animator>()->GetBool("FreeFall"));
    input->JumpInput(true);
    StepSeconds(0.2f);
    EXPECT_GT(character->transform()->position().y, top + 0.5f);
    StepSeconds(1.5f);

    // The ball of the room rolls away from a character walking into it.
    engine::Transform* ball = room->transform()->Find("Ball");
    ASSERT_TRUE(ball);
    const Vector3 start = ball->position();
    const Vector3 from = start + Vector3(-0.8f, 0, 0.4f);
    character->transform()->SetPosition({from.x, room->transform()->position().y, from.z});
    steer->SetEnabled(false);
    StepSeconds(0.5f);
    for (int i = 0; i < 40; ++i) character->GetComponent<engine::CharacterController>()->Move((start - from).Normalized() * 0.03f);
    StepSeconds(1.0f);
    EXPECT_GT(Vector3::Distance(ball->position(), start), 0.2f);
}

}  // namespace
