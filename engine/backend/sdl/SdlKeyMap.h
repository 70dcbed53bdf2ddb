#pragma once
// Translates SDL's key codes (what a key types on the current layout) into the engine's KeyCode.
#include <SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace engine {

class SdlKeyMap {
public:
    // KeyCode::None for keys the engine has no name for.
    static KeyCode ToKeyCode(SDL_Keycode key);
};

}  // namespace engine
