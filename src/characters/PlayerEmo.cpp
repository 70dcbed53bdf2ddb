/*
 * Plays an emote chosen by its position in animStates, on the animator that Start fetches and Play
 * checks before each use.
 */
#include "src/characters/PlayerEmo.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Scripts::Player {

void PlayerEmo::Start() { anim = GetComponent<engine::Animator>(); }

void PlayerEmo::Play(int stateIndex) {
    engine::Animator* animator = anim.get();
    if (!animator) {
        engine::LogWarning("PlayerEmo on " + gameObject()->name + ": no animator; the emote is not played");
        return;
    }
    // The size is cast to int so that a negative index compares as negative. An empty list refuses
    // every index, 0 included.
    if (stateIndex < 0 || stateIndex >= static_cast<int>(animStates.size())) {
        engine::LogWarning("PlayerEmo on " + gameObject()->name + ": there is no emote " + std::to_string(stateIndex) +
                           " in a list of " + std::to_string(animStates.size()));
        return;
    }
    for (const AnimState& state : animStates) {
        // A layer the animator does not have plays nothing, so nothing listed plays there.
        if (state.stateIndex < 0 || state.stateIndex >= animator->layerCount()) continue;
        // An entry's stateIndex is used as an animator layer, unlike the parameter of the same
        // name, which is a position in the list.
        if (animator->GetCurrentAnimatorStateInfo(state.stateIndex).IsName(state.stateName)) return;
    }
    animator->Play(animStates[static_cast<size_t>(stateIndex)].stateName);
}

}  // namespace Scripts::Player
