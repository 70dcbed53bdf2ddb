#pragma once
// The sign-in of scene 1: the sign-in panel (guest, Google and Apple buttons and a note on what
// this configuration offers), the blocking panel shown while a sign-in waits, and the sign-in
// manager wired to them and to the game menu's log-out button.
#include "app/scenes/GameServices.h"
#include "app/scenes/UiKit.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/ui/PanelScale.h"

namespace app {

struct GameSignin {
    Scripts::UI::PanelScale* panelSignin = nullptr;
    varnel::Cloud::FirebaseAuth* auth = nullptr;
};

// The panel is made hidden; the manager uses the account service and the Google sign-in of
// `services`.
GameSignin BuildGameSignin(const UiKit& ui, engine::Transform* canvas, engine::Button* btnLogOut,
                           const GameServices& services);

}  // namespace app
