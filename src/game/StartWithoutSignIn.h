#pragma once
// The start-up step that stands in for sign-in until the game has a sign-in service: when it
// starts it tells the menu switcher that nobody is signed in (StartGame(false)), so the start
// menu greets the player and the first character can be made. The sign-in manager replaces it
// and decides between StartGame(false) and StartGame(true) from the stored sign-in.
#include "engine/core/Behaviour.h"

namespace Scripts::UI {

class StartWithoutSignIn : public engine::Cloneable<StartWithoutSignIn> {
public:
    void Start() override;
};

}  // namespace Scripts::UI
