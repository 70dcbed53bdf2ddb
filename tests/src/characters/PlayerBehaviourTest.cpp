/*
 * Checks that typing in the chat takes the controls away from a walking character and that leaving
 * the field returns them. The fixture brings the character up to speed first, and the tests then
 * select or leave the text field and watch the input values and the movement. The input is cleared
 * inside the field's event, while the character needs further frames to stop.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/PlayerBehaviour.h"
#include "src/characters/PlayerEmo.h"
#include "src/conversation/ChatConversation.h"
#include "tests/src/characters/WalkingFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Scripts::Player::PlayerBehaviour;

// A steered character walking and looking round, and the chat window's text field.
class PlayerBehaviourTest : public testing_support::WalkingTest {
protected:
    PlayerBehaviourTest() {
        // The behaviour is never handed this chat by the test, so it has to find it by itself.
        engine::GameObject* window = engine::GameObject::Create("ChatWindow");
        chat = window->AddComponent<Varnel::ChatConversation>();
        auto* field = engine::GameObject::Create("inputChat", window->transform())->AddComponent<engine::RectTransform>();
        chat->inputChat = field->gameObject()->AddComponent<engine::InputField>();
        MakeCharacter();
        character->AddComponent<Scripts::Player::PlayerEmo>();
        behaviour = character->AddComponent<PlayerBehaviour>();
        Settle();
        // One second of walking and turning gives the tests a speed and non-zero inputs to lose.
        input->MoveInput({0, 1});
        input->LookInput({60, 20});
        StepSeconds(1.0f);
    }

    Varnel::ChatConversation* chat = nullptr;
    PlayerBehaviour* behaviour = nullptr;
};

TEST_F(PlayerBehaviourTest, FindsItsSiblings) {
    EXPECT_EQ(behaviour->thirdPersonController(), steer);
    EXPECT_EQ(behaviour->playerController(), input);
    EXPECT_EQ(behaviour->playerEmo(), character->GetComponent<Scripts::Player::PlayerEmo>());
}

TEST_F(PlayerBehaviourTest, SelectingTheChatFieldZeroesMoveAndLookAtOnce) {
    ASSERT_GT(steer->_speed, 1.9f);
    chat->inputChat->ActivateInputField();
    // No frame has passed: the values are already gone.
    EXPECT_FALSE(input->Active());
    EXPECT_EQ(input->move, Vector2::zero);
    EXPECT_EQ(input->look, Vector2::zero);
    // Whatever the controls send while the player types is ignored; the character stops.
    input->MoveInput({0, 1});
    input->LookInput({60, 20});
    // Read after the ignored look input and compared exactly later, so even a slight turn while
    // typing would fail.
    const float yaw = steer->_cameraTargetYaw;
    StepSeconds(1.5f);
    EXPECT_EQ(steer->_speed, 0.0f);
    EXPECT_EQ(steer->_cameraTargetYaw, yaw);
    const Vector3 stopped = Position();
    Step(10);
    EXPECT_NEAR(Vector3::Distance(Position(), stopped), 0.0f, 1e-3f);

    // Leaving the field gives control back.
    chat->inputChat->DeactivateInputField();
    EXPECT_TRUE(input->Active());
    // The earlier input was zeroed, so the test sends it afresh.
    input->MoveInput({0, 1});
    StepSeconds(1.0f);
    EXPECT_GT(steer->_speed, 1.9f);
}

TEST_F(PlayerBehaviourTest, ACharacterThatIsGoneNoLongerListens) {
    const size_t listening = chat->onTextEditEvent.ListenerCount();
    engine::Destroy(character);
    Step();
    EXPECT_EQ(chat->onTextEditEvent.ListenerCount(), listening - 1);
    // Nothing is expected afterwards: the check is that the event passes without reaching the
    // destroyed character.
    chat->inputChat->ActivateInputField();
}

}  // namespace
