/*
 * Checks the gate in front of a character's inputs: values are stored while the controller is on,
 * and zeroed and refused while it is off. The same switch affects the mouse pointer, whose lock is
 * static state shared by the process, so the fixture resets it on both sides of a test. Focus
 * changes are sent through the application, and zoom reaches the follow cameras through their
 * shared instance.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Cursor.h"
#include "engine/render/VirtualCamera.h"
#include "src/characters/CameraFollow.h"
#include "src/characters/PlayerController.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Cursor;
using engine::CursorLockMode;
using engine::GameObject;
using engine::Vector2;
using Scripts::InputSystem::PlayerController;

class PlayerControllerTest : public testing_support::EngineTest {
protected:
    PlayerControllerTest() {
        Cursor::Reset();
        input = GameObject::Create("Player")->AddComponent<PlayerController>();
    }
    ~PlayerControllerTest() override { Cursor::Reset(); }

    // Gives each input a value other than its resting one, so a cleared or refused input can be
    // told from an accepted one.
    void Fill() {
        input->MoveInput({0.5f, 1});
        input->LookInput({30, -10});
        input->JumpInput(true);
        input->SprintInput(true);
    }

    PlayerController* input = nullptr;
};

TEST_F(PlayerControllerTest, SwitchingOffZeroesEveryInputAtOnceAndFreesThePointerForGood) {
    Fill();
    input->SetCursorState(true);
    ASSERT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    input->SetActive(false);
    EXPECT_FALSE(input->Active());
    EXPECT_EQ(input->move, Vector2::zero);
    EXPECT_EQ(input->look, Vector2::zero);
    EXPECT_FALSE(input->jump);
    EXPECT_FALSE(input->sprint);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    // The stored wish has to be cleared along with the lock itself, since each focus change
    // applies it again. Left true, it would capture the pointer at the next return to the window.
    EXPECT_FALSE(input->cursorLocked);

    // Switched on again the pointer stays free, even when the window comes back into focus.
    input->SetActive(true);
    EXPECT_TRUE(input->Active());
    app().SetFocus(false);
    app().SetFocus(true);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

TEST_F(PlayerControllerTest, InputIsIgnoredWhileOffAndTakenAgainWhenOn) {
    input->SetActive(false);
    Fill();
    EXPECT_EQ(input->move, Vector2::zero);
    EXPECT_EQ(input->look, Vector2::zero);
    EXPECT_FALSE(input->jump);
    EXPECT_FALSE(input->sprint);
    input->SetActive(true);
    Fill();
    EXPECT_EQ(input->move, Vector2(0.5f, 1));
    EXPECT_EQ(input->look, Vector2(30, -10));
    EXPECT_TRUE(input->jump);
    EXPECT_TRUE(input->sprint);
}

TEST_F(PlayerControllerTest, FocusAppliesTheStoredPointerLock) {
    struct Case {
        bool cursorLocked;
        bool focus;
        CursorLockMode expected;
    };
    for (const Case& c : {Case{true, true, CursorLockMode::Locked}, Case{true, false, CursorLockMode::Locked},
                          Case{false, true, CursorLockMode::None}, Case{false, false, CursorLockMode::None}}) {
        SCOPED_TRACE(std::string(c.cursorLocked ? "locked" : "free") + (c.focus ? ", gained" : ", lost"));
        // The application only reports changes of focus: make this one a change.
        app().SetFocus(!c.focus);
        input->cursorLocked = c.cursorLocked;
        // Starts from the opposite lock state, so a focus change that did nothing could not pass.
        Cursor::SetLockState(c.expected == CursorLockMode::Locked ? CursorLockMode::None : CursorLockMode::Locked);
        app().SetFocus(c.focus);
        EXPECT_EQ(Cursor::lockState(), c.expected);
    }
}

TEST_F(PlayerControllerTest, ZoomStepsTheFollowCamerasOnlyWhileOn) {
    GameObject* holder = GameObject::Create("CameraFollow");
    // Stays inactive until the list and the index are filled, so the cameras go live complete.
    holder->SetActive(false);
    auto* follow = holder->AddComponent<Scripts::Player::CameraFollow>();
    for (int i = 0; i < 3; ++i)
        follow->cameraFollows.emplace_back(
            GameObject::Create("Follow" + std::to_string(i), holder->transform())->AddComponent<engine::VirtualCamera>());
    // The middle of three, which leaves room for a step either way.
    follow->cameraIndex = 1;
    holder->SetActive(true);
    Step();

    input->SetActive(false);
    input->ZoomInput(-1);
    EXPECT_EQ(follow->cameraIndex, 1);
    input->SetActive(true);
    // A negative zoom moves to the higher index, here from 1 to 2.
    input->ZoomInput(-1);
    EXPECT_EQ(follow->cameraIndex, 2);
}

// No CameraFollow is created here, so the shared instance is empty and the zoom has to pass over
// it.
TEST_F(PlayerControllerTest, ZoomWithoutFollowCamerasDoesNothing) {
    input->ZoomInput(1);
    EXPECT_EQ(Scripts::Player::CameraFollow::instance.get(), nullptr);
}

}  // namespace
