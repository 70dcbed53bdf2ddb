#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "src/characters/FloorKeeper.h"
#include "src/characters/PlayerCustomize.h"
#include "tests/src/characters/WalkingFixture.h"

namespace {

using engine::Vector3;
using Scripts::Player::FloorKeeper;

// A steered character in a room whose floor is the fixture's (the room's object stands at the
// origin), with its floor keeper.
class FloorKeeperTest : public testing_support::WalkingTest {
protected:
    void MakeResident(const Vector3& position = Vector3::zero) {
        MakeCharacter(position);
        room = engine::GameObject::Create("Room");
        auto* customize = character->AddComponent<Scripts::Player::PlayerCustomize>();
        customize->roomObject = room;
        keeper = character->AddComponent<FloorKeeper>();
    }

    engine::GameObject* room = nullptr;
    FloorKeeper* keeper = nullptr;
};

TEST_F(FloorKeeperTest, ACharacterLetGoInMidAirComesToRestOnTheFloor) {
    MakeResident();
    Settle();
    input->JumpInput(true);
    StepSeconds(0.3f);
    ASSERT_GT(Position().y, 0.8f);
    // Steering ends at the top of the jump (the toggle off, or a panel over the game).
    steer->SetEnabled(false);
    StepSeconds(1.5f);
    // On the floor itself, not held up by the reach of the ground check.
    EXPECT_NEAR(Position().y, 0.0f, 0.01f);
    EXPECT_EQ(keeper->fallVelocity, 0.0f);
    // And it stays there.
    const Vector3 rest = Position();
    StepSeconds(1.0f);
    EXPECT_NEAR(Vector3::Distance(Position(), rest), 0.0f, 1e-3f);
}

TEST_F(FloorKeeperTest, ACharacterOutOfItsRoomIsBackOnItsFloorAndIsNeverSavedOutside) {
    struct Case {
        const char* name;
        Vector3 at;
        bool inside;
    };
    const Case cases[] = {
        {"on the floor", {1.5f, 0, -1.5f}, true},
        {"just past the open front", {0, 0, -2.2f}, true},
        {"fallen out of the house", {0, -284, -3}, false},
        {"sunk below the floor", {0, -0.8f, 0}, false},
        {"beside the house", {3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeResident();
        steer->SetEnabled(false);
        character->transform()->SetPosition(c.at);
        EXPECT_EQ(keeper->InsideRoom(), c.inside);
        EXPECT_EQ(keeper->SavePosition(), c.inside ? c.at : room->transform()->position());
        Step();
        if (!c.inside) {
            EXPECT_TRUE(keeper->InsideRoom());
            EXPECT_NEAR(Vector3::Distance(Position(), room->transform()->position()), 0.0f, 0.05f);
        }
        engine::Destroy(character);
        engine::Destroy(room);
        Step();
    }
}

TEST_F(FloorKeeperTest, ACharacterLetGoOverNothingFallsNoFasterThanTheTopSpeed) {
    engine::Destroy(floor->gameObject());
    MakeResident();
    steer->SetEnabled(false);
    keeper->depthMargin = 1e6f;
    StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(keeper->fallVelocity, -keeper->terminalVelocity);
}

}  // namespace
