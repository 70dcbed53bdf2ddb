#pragma once
// Scene 1's small interface pieces, added once the screens are built: the vibration switch in
// the menu dialog, the spinning coin in the game's top bar, the chat sheet kept above the on-screen keyboard, a
// haptic tap on every button and toggle, the menus fitted to the safe area of tall screens, the
// item capture tool; and, for a scripted run, the "keyboard-height N" automation hook.
#include "app/scenes/UiKit.h"
#include "engine/core/Transform.h"

namespace app {

class SmallComponents {
public:
    static constexpr const char* kKeyboardHeight = "keyboard-height";
    // Settings-store entry (integer, 1 on, 0 off) of the vibration switch; absent means on.
    static constexpr const char* kVibrationKey = "Vibration";

    static void Attach(const UiKit& ui, engine::Transform* canvas);
    // The keyboard-height hook, on an object of its own.
    static void AttachHooks();
};

}  // namespace app
