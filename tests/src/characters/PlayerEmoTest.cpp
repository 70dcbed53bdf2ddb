#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "src/characters/PlayerEmo.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AnimatorController;
using Scripts::Player::AnimState;
using Scripts::Player::PlayerEmo;

// A model whose animator has a base layer and an emote layer that rests in "Empty"; the emote
// list names three emotes of the emote layer.
class PlayerEmoTest : public testing_support::EngineTest {
protected:
    PlayerEmoTest() {
        auto controller = std::make_shared<AnimatorController>();
        const int base = controller->AddLayer("Base Layer");
        controller->AddState(base, "Idle");
        const int emotes = controller->AddLayer("Emotes");
        controller->AddState(emotes, "Empty");
        for (const char* name : {"Wave", "Dance", "Clap"}) controller->AddState(emotes, name);
        engine::GameObject* model = engine::GameObject::Create("Model");
        animator = model->AddComponent<engine::Animator>();
        animator->SetController(controller);
        emo = model->AddComponent<PlayerEmo>();
        emo->animStates = {AnimState{1, "Wave"}, AnimState{1, "Dance"}, AnimState{1, "Clap"}};
        Step();
    }
    bool Playing(const char* state) const { return animator->GetCurrentAnimatorStateInfo(1).IsName(state); }

    engine::Animator* animator = nullptr;
    PlayerEmo* emo = nullptr;
};

TEST_F(PlayerEmoTest, FindsItsAnimatorAndPlaysTheChosenEmote) {
    EXPECT_EQ(emo->anim.get(), animator);
    EXPECT_EQ(AnimState{}.stateIndex, 1);
    emo->Play(1);
    EXPECT_TRUE(Playing("Dance"));
}

TEST_F(PlayerEmoTest, AnEmoteAlreadyPlayingIsNotInterrupted) {
    emo->Play(0);
    ASSERT_TRUE(Playing("Wave"));
    emo->Play(2);
    EXPECT_TRUE(Playing("Wave"));
    // Once the layer is back at rest the next emote plays.
    animator->Play("Empty", 1);
    emo->Play(2);
    EXPECT_TRUE(Playing("Clap"));
}

TEST_F(PlayerEmoTest, AnIndexOutsideTheListOrAMissingLayerPlaysNothingListedElsewhere) {
    emo->Play(3);
    emo->Play(-1);
    EXPECT_TRUE(Playing("Empty"));
    EXPECT_TRUE(log().Contains("no emote 3"));
    // An entry naming a layer the animator lacks is never "playing", so it blocks nothing.
    emo->animStates.push_back(AnimState{7, "Wave"});
    emo->Play(0);
    EXPECT_TRUE(Playing("Wave"));
}

}  // namespace
