#include "src/game/StartWithoutSignIn.h"

#include "engine/core/Log.h"
#include "src/game/MenuGame.h"

namespace Scripts::UI {

void StartWithoutSignIn::Start() {
    MenuGame* menu = MenuGame::instance.get();
    if (!menu) {
        engine::LogError("StartWithoutSignIn: no menu switcher in the scene; no screen is chosen");
        return;
    }
    // No line for the player here: a game without sign-in simply opens on the start menu.
    menu->StartGame(false);
}

}  // namespace Scripts::UI
