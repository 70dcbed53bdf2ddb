/*
 * Places two walking characters under the free camera rig and checks who is steered as the direct
 * control toggle, the rig's state and the active character change. A test flips a switch, steps
 * the app, then reads which character's controller is enabled and where the follow cameras look.
 * Injected keys travel from Input through direct control into the character's PlayerController,
 * whose move, sprint and jump values the ThirdPersonController acts on. Input is global state, so
 * the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Toggle.h"
#include "src/characters/CameraController.h"
#include "src/characters/CameraFollow.h"
#include "src/characters/DirectControl.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/UIVirtualButton.h"
#include "src/characters/UIVirtualJoystick.h"
#include "tests/src/characters/WalkingFixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using Scripts::Player::PlayerCustomize;
using Scripts::UI::Controller::DirectControl;

// Two steerable characters side by side, the free camera rig with the first one active, the
// follow cameras, and direct control with its toggle, sticks and buttons.
class DirectControlTest : public testing_support::WalkingTest {
protected:
    // Everything is wired up before Settle runs at the end, so the components first run with their
    // references in place.
    DirectControlTest() {
        Input::Reset();
        // Starts a new input frame in the Input phase of each app frame, using unscaled time so
        // that a changed time scale does not affect it.
        app().AddSystem(engine::FramePhase::Input, [] { Input::BeginFrame(engine::Time::unscaledDeltaTime()); });
        // MakeCharacter leaves the newest character in the base fixture's character and steer
        // members, so the rest of the loop body works on that one. Both begin with steering and
        // walking switched off, which makes a later enabled state the work of direct control.
        for (float x : {0.0f, 3.0f}) {
            MakeCharacter({x, 0, 0});
            steer->SetEnabled(false);
            auto* customize = character->AddComponent<PlayerCustomize>();
            auto* movement = character->AddComponent<Scripts::Player::PlayerMovement>();
            movement->SetEnabled(false);
            customize->playerMovement = movement;
            characters.push_back(customize);
        }
        rig = GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
        rig->isActive = true;
        rig->playerActive = characters[0];

        GameObject* holder = GameObject::Create("CameraFollow");
        follow = holder->AddComponent<Scripts::Player::CameraFollow>();
        // Two views are the least that lets a test see the camera choice move on and wrap around.
        for (int i = 0; i < 2; ++i) {
            auto* view = GameObject::Create("Follow" + std::to_string(i), holder->transform())->AddComponent<engine::VirtualCamera>();
            view->priority = 0;
            follow->cameraFollows.emplace_back(view);
        }

        direct = GameObject::Create("DirectControl")->AddComponent<DirectControl>();
        direct->rig = rig;
        direct->toggleDirect = GameObject::Create("toggleDirect")->AddComponent<engine::Toggle>();
        direct->controls = GameObject::Create("directControls");
        // Hidden at the start, so a test can see that taking control is what brings the sticks and
        // buttons up.
        direct->controls->SetActive(false);
        auto* moveArea = GameObject::Create("moveStick", direct->controls->transform())->AddComponent<engine::RectTransform>();
        direct->moveStick = moveArea->gameObject()->AddComponent<Scripts::UI::Controller::UIVirtualJoystick>();
        auto* jumpArea = GameObject::Create("btnJump", direct->controls->transform())->AddComponent<engine::RectTransform>();
        direct->jumpButton = jumpArea->gameObject()->AddComponent<Scripts::UI::Controller::UIVirtualButton>();
        Settle();
    }
    // A key still held when a test ends would otherwise stay down for the next one, as the input
    // state belongs to no fixture.
    ~DirectControlTest() override { Input::Reset(); }

    Scripts::Player::ThirdPersonController* Steer(int i) const {
        return characters[i]->GetComponent<Scripts::Player::ThirdPersonController>();
    }
    Scripts::InputSystem::PlayerController* InputOf(int i) const {
        return characters[i]->GetComponent<Scripts::InputSystem::PlayerController>();
    }
    // An injected key stays down over later frames until it is injected as up, so a test that
    // holds a key has to release it.
    void Key(KeyCode key, bool down) {
        Input::InjectKey(key, down ? Input::ButtonState::Down : Input::ButtonState::Up);
    }

    // Index 0 stands at x 0 and is the rig's active character at the start; index 1 stands at x 3.
    std::vector<PlayerCustomize*> characters;
    Scripts::UI::Controller::CameraController* rig = nullptr;
    Scripts::Player::CameraFollow* follow = nullptr;
    DirectControl* direct = nullptr;
};

// Walking to a point is on when control is taken and must be switched off, or two components would
// move the same character. Turning the toggle off has to undo the steering, the rig's flag, the
// controls and the camera priorities together.
TEST_F(DirectControlTest, TheToggleHandsTheActiveCharacterToTheControlsAndTheFollowCameras) {
    characters[0]->playerMovement->SetEnabled(true);  // walking to a tapped point
    direct->toggleDirect->SetIsOn(true);
    Step();
    EXPECT_EQ(direct->controlled(), characters[0]);
    EXPECT_TRUE(Steer(0)->enabled());
    EXPECT_FALSE(Steer(1)->enabled());
    EXPECT_FALSE(characters[0]->playerMovement->enabled());
    EXPECT_TRUE(rig->steering);
    EXPECT_TRUE(direct->controls->activeSelf());
    for (const auto& camera : follow->cameraFollows) {
        EXPECT_EQ(camera->follow.get(), Steer(0)->CameraTarget->transform());
        EXPECT_EQ(camera->priority, direct->livePriority);
    }

    direct->toggleDirect->SetIsOn(false);
    Step();
    EXPECT_EQ(direct->controlled(), nullptr);
    EXPECT_FALSE(Steer(0)->enabled());
    EXPECT_FALSE(rig->steering);
    EXPECT_FALSE(direct->controls->activeSelf());
    for (const auto& camera : follow->cameraFollows) EXPECT_EQ(camera->priority, direct->standbyPriority);
}

TEST_F(DirectControlTest, TheFollowCamerasStartLookingTheWayTheViewLooks) {
    // The character faces the view (as the house places it); the camera behind it must not.
    characters[0]->transform()->SetRotation(engine::Quaternion::Euler(0, 165, 0));
    // The character's 165 degrees is far from both view angles, so a camera target that simply
    // copied the character's heading would fail. Control is given up at the end of each round so
    // that the next one starts with a fresh hand-over.
    for (float viewYaw : {-10.0f, 30.0f}) {
        SCOPED_TRACE("view yaw " + std::to_string(viewYaw));
        camera->SetRotation(engine::Quaternion::Euler(20, viewYaw, 0));
        direct->toggleDirect->SetIsOn(true);
        Step();
        const float yaw = Steer(0)->CameraTarget->transform()->rotation().EulerAngles().y;
        // A yaw of -10 may be read back as 350. DeltaAngle compares around the circle, so the two
        // count as equal.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw, viewYaw), 0.0f, 0.5f);
        // The hand-over may turn the camera target but not the character itself.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(characters[0]->transform()->eulerAngles().y, 165.0f), 0.0f, 0.5f);
        direct->toggleDirect->SetIsOn(false);
        Step();
    }
}

TEST_F(DirectControlTest, KeysWalkSprintAndJumpAndTheStickStandsInForThem) {
    direct->toggleDirect->SetIsOn(true);
    Step();
    Key(KeyCode::W, true);
    Key(KeyCode::LeftShift, true);
    Step();
    EXPECT_EQ(InputOf(0)->move, Vector2(0, 1));
    EXPECT_TRUE(InputOf(0)->sprint);
    StepSeconds(1.0f);
    // With sprint held for a second the character must be well on its way along z, while the one
    // that is not steered stays exactly where it was placed.
    EXPECT_GT(characters[0]->transform()->position().z, 2.0f);
    EXPECT_EQ(characters[1]->transform()->position(), Vector3(3, 0, 0));
    Key(KeyCode::W, false);
    Key(KeyCode::LeftShift, false);
    Step();
    EXPECT_EQ(InputOf(0)->move, Vector2::zero);

    // A held jump key asks for one jump, not one every time the character lands.
    Key(KeyCode::Space, true);
    Step();
    // Within one frame the controller may already have used up the jump request and turned it into
    // upward speed, so either sign of a jump is accepted.
    EXPECT_TRUE(InputOf(0)->jump || Steer(0)->_verticalVelocity > 0);
    // Long enough for the jump to end with the key still held. A second jump on landing would show
    // up as a character off the ground or moving upwards.
    StepSeconds(2.0f);
    EXPECT_TRUE(Steer(0)->Grounded);
    EXPECT_LE(Steer(0)->_verticalVelocity, 0.0f);
    Key(KeyCode::Space, false);
    Step();
}

// The toggle stays on throughout. Control is dropped while the rig is inactive and comes back by
// itself when the rig is active again, this time for the character that has become the active one.
TEST_F(DirectControlTest, APanelOverTheGameOrAnotherRoomHandsControlOn) {
    direct->toggleDirect->SetIsOn(true);
    Step();
    rig->isActive = false;
    Step();
    EXPECT_EQ(direct->controlled(), nullptr);
    EXPECT_FALSE(Steer(0)->enabled());
    rig->isActive = true;
    rig->playerActive = characters[1];
    Step();
    EXPECT_EQ(direct->controlled(), characters[1]);
    EXPECT_TRUE(Steer(1)->enabled());
    EXPECT_FALSE(Steer(0)->enabled());
    // The cameras must change their target along with the character, or the view would stay on the
    // first one.
    EXPECT_EQ(follow->cameraFollows[0]->follow.get(), Steer(1)->CameraTarget->transform());
}

// The chat rests the free camera while it is open, yet the character it talks to stays steered.
TEST_F(DirectControlTest, AnOpenChatKeepsControlWhileTheFreeCameraRests) {
    // The other tests leave the rig without a chat toggle, so direct control also has to work when
    // there is none.
    rig->toggleChat = GameObject::Create("toggleChat")->AddComponent<engine::Toggle>();
    direct->toggleDirect->SetIsOn(true);
    Step();
    rig->toggleChat->SetIsOn(true);
    // An inactive rig alone would end control, as it does for a panel. The chat toggle being on is
    // what makes the difference here.
    rig->isActive = false;
    Step();
    EXPECT_EQ(direct->controlled(), characters[0]);
    EXPECT_TRUE(Steer(0)->enabled());
    rig->toggleChat->SetIsOn(false);
    Step();
    EXPECT_EQ(direct->controlled(), nullptr) << "with the chat gone the resting camera is a panel's";
    EXPECT_FALSE(Steer(0)->enabled());
}

TEST_F(DirectControlTest, ACharacterThatCannotBeSteeredIsRefusedOnce) {
    // This character has the customize component but no third person controller or player input,
    // so there is nothing for direct control to enable.
    auto* plain = GameObject::Create("Plain")->AddComponent<PlayerCustomize>();
    rig->playerActive = plain;
    direct->toggleDirect->SetIsOn(true);
    // Five frames pass with the toggle on, so a refusal logged on each frame would be counted five
    // times below.
    Step(5);
    EXPECT_EQ(direct->controlled(), nullptr);
    EXPECT_FALSE(rig->steering);
    int refusals = 0;
    // The comparison adds 1 for a line that contains the text and 0 for any other.
    for (const auto& line : log().Lines()) refusals += line.text.find("cannot be steered") != std::string::npos;
    EXPECT_EQ(refusals, 1);
}

TEST_F(DirectControlTest, NumberKeysPlayTheSteeredCharactersEmotes) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(controller->AddLayer("Base Layer"), "Idle");
    // AddLayer returns the layer's index, which the states, the emotes and the final check all
    // use. The Empty state is added first and is what the layer shows while no emote plays.
    const int gestures = controller->AddLayer("Gestures");
    for (const char* name : {"Empty", "Wave", "Cheer"}) controller->AddState(gestures, name);
    auto* animator = characters[0]->GetComponent<engine::Animator>();
    animator->SetController(controller);
    auto* emo = characters[0]->gameObject()->AddComponent<Scripts::Player::PlayerEmo>();
    emo->animStates = {{gestures, "Wave"}, {gestures, "Cheer"}};
    direct->toggleDirect->SetIsOn(true);
    Step();
    // Number keys count from one and the emote list from zero, so key 2 plays entry 1, Cheer.
    Key(KeyCode::Alpha2, true);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(gestures).IsName("Cheer"));
}

TEST_F(DirectControlTest, TheEmoteAndViewButtonsActOnlyForTheSteeredCharacter) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(controller->AddLayer("Base Layer"), "Idle");
    const int gestures = controller->AddLayer("Gestures");
    for (const char* name : {"Empty", "Wave", "Cheer", "Dance"}) controller->AddState(gestures, name);
    auto* animator = characters[0]->GetComponent<engine::Animator>();
    animator->SetController(controller);
    auto* emo = characters[0]->gameObject()->AddComponent<Scripts::Player::PlayerEmo>();
    emo->animStates = {{gestures, "Wave"}, {gestures, "Cheer"}, {gestures, "Dance"}};
    Step();
    // The camera index is remembered instead of assumed, so the test does not depend on which view
    // is shown first.
    const int shown = follow->cameraIndex;
    // Nobody steered: the buttons change nothing.
    direct->PlayEmote(2);
    direct->ChangeCameraDistance();
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(gestures).IsName("Empty"));
    EXPECT_EQ(follow->cameraIndex, shown);

    direct->toggleDirect->SetIsOn(true);
    Step();
    // The buttons pass a zero-based index, so 2 means the third emote, Dance. The call with 7 lies
    // beyond the three entries and must leave the emote already asked for in place.
    direct->PlayEmote(2);
    direct->PlayEmote(7);  // no such emote
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(gestures).IsName("Dance"));
    direct->ChangeCameraDistance();
    // With two views the choice wraps around: from 0 it goes to 1, and from 1 back to 0. It
    // changes within the call, so no step is needed.
    EXPECT_EQ(follow->cameraIndex, (shown + 1) % 2);
}

}  // namespace
