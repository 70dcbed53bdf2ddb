#pragma once
// The automation entry point of the sign-in flow, registered while the scene lives: "character-
// created" closes the character creator and raises its create event, as its Create button does
// once the player has made a character, so a script reaches the sign-in panel from a fresh data folder.
// It owns nothing but its registration.
#include "engine/core/Behaviour.h"

namespace app {

class SigninHooks : public engine::Cloneable<SigninHooks> {
public:
    static constexpr const char* kCharacterCreated = "character-created";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
