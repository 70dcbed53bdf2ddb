#pragma once
// The automation entry points of the characters' animation, for photographs and checks of a
// pose: "character-play STATE" starts a state on the shown character (the first layer that has
// it), "character-param NAME VALUE" sets one of its parameters ("on"/"off" for a bool, a number
// for a float) and "character-state" logs the state of each layer. Owns nothing but its
// registrations.
#include "engine/core/Behaviour.h"

namespace app {

class AnimationHooks : public engine::Cloneable<AnimationHooks> {
public:
    static constexpr const char* kPlay = "character-play";
    static constexpr const char* kParam = "character-param";
    static constexpr const char* kState = "character-state";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
