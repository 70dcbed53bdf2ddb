#include "app/scenes/EconomyHooks.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"

namespace app {

void EconomyHooks::Awake() {
    automation::RegisterHook(kStartGame, [](std::string_view) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        if (!menu) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no menu switcher");
        menu->StartGame(true);
        return engine::Ok();
    });
    automation::RegisterHook(kEnergy, [](std::string_view argument) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        LimitStamina* energy = menu ? menu->limitStamina.get() : nullptr;
        if (!energy) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no energy meter");
        int amount = 0;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), amount);
        if (argument.empty() || error != std::errc() || end != argument.data() + argument.size())
            return engine::Fail(engine::ErrorKind::Invalid,
                                "energy wants a whole number, not \"" + std::string(argument) + "\"");
        energy->ChangeStamina(amount);
        return engine::Ok();
    });
}

void EconomyHooks::OnDestroy() {
    automation::UnregisterHook(kStartGame);
    automation::UnregisterHook(kEnergy);
}

}  // namespace app
