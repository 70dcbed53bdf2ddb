#pragma once
// A character's emotes: plays one of a list of named animations, unless one of the list is
// playing already (an emote is never cut short by the next). Owns the list; the animator is the
// one on the same object, found when the component starts.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/characters/AnimState.h"

namespace Scripts::Player {

class PlayerEmo : public engine::Cloneable<PlayerEmo> {
public:
    engine::Ref<engine::Animator> anim;
    std::vector<AnimState> animStates;

    void Start() override;

    // Starts animStates[stateIndex] on the first layer that has it, unless a listed state is
    // the current one of its layer. An index outside the list plays nothing (with a warning).
    void Play(int stateIndex);
};

}  // namespace Scripts::Player
