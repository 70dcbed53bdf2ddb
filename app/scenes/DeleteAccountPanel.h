#pragma once
// The account deletion panel of scene 1: one of the game's panels, opened from the menu dialog's
// "Delete account" button. It explains what goes, shows the countdown (the sentence and the
// seconds alone), and offers Delete (starts the countdown, again from the start when pressed
// once more) and Cancel (stops it and goes back to the menu).
#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "src/cloud/DeleteAccount.h"

namespace app {

// `gameMenu` holds the panel switcher and the menu dialog with btnDeleteAccount.
Scripts::UI::DeleteAccount* BuildDeleteAccountPanel(const UiKit& ui, engine::GameObject* gameMenu);

}  // namespace app
