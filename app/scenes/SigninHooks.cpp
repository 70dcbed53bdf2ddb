/*
 * Registers a handler that captures nothing and looks the menu up afresh on each call, so a script
 * gets an Unavailable error, with nothing closed or raised, when the menu or its character creator
 * is absent.
 */
#include "app/scenes/SigninHooks.h"

#include "app/automation/Hooks.h"
#include "src/game/MenuGame.h"

namespace app {

void SigninHooks::Awake() {
    automation::RegisterHook(kCharacterCreated, [](std::string_view) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        if (!menu || !menu->characterCreator)
            return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no character creator");
        // The Create button closes the sheet, then reports the new character.
        menu->characterCreator->Open(false);
        menu->characterCreator->onCreateCharacterEvent.Invoke();
        return engine::Ok();
    });
}

void SigninHooks::OnDestroy() { automation::UnregisterHook(kCharacterCreated); }

}  // namespace app
