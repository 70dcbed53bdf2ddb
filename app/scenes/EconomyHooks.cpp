/*
 * Registers named commands that act on the scene's singletons and answer with a result, so a
 * script gets an error when the object it needs is absent. The handlers hold no state: each looks
 * up its target when called, and the house report compares the live keeper with the settings store
 * without changing either.
 */
#include "app/scenes/EconomyHooks.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/Hooks.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "src/characters/PlayerCustomize.h"
#include "src/data/UserDataJson.h"
#include "src/economy/LimitStamina.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"

namespace app {

namespace {

std::string Rooms(int count) { return std::to_string(count) + (count == 1 ? " room" : " rooms"); }

// An empty list reads "none", while a nameless character still adds an empty entry, so the number
// of entries matches the number of characters.
std::string Names(const std::vector<std::string>& names) {
    std::string out = names.empty() ? "none" : "";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

// Fails only when there is no keeper. A missing or unreadable save still returns Ok and shows in
// the logged text, so a script has to read the line to tell them apart.
engine::Result<void> LogHouseState(std::string_view) {
    Scripts::Player::PlayerGame* keeper = Scripts::Player::PlayerGame::instance.get();
    if (!keeper) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no game state keeper");
    std::vector<std::string> live;
    for (const auto& character : keeper->listCharacter)
        if (character && character->characterData) live.push_back(character->characterData->name.value_or(""));
    std::string saved = "nothing saved";
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (store && store->HasKey(keeper->saveUserKey)) {
        // A failed read and a read that yields no document both end as nullopt, and so as "the
        // save does not read".
        const auto document = Scripts::Data::UserDataJson::Read(store->GetString(keeper->saveUserKey)).ValueOr(std::nullopt);
        if (document) {
            int rooms = 0;
            // Counts the items of the first rooms entry only; a missing list or a null entry
            // leaves the count at 0.
            if (document->rooms && !document->rooms->empty() && document->rooms->front() && document->rooms->front()->items)
                rooms = static_cast<int>(document->rooms->front()->items->size());
            std::vector<std::string> names;
            if (document->characters)
                for (const auto& character : *document->characters)
                    if (character) names.push_back(character->name.value_or(""));
            saved = "saved " + Rooms(rooms) + ", characters " + Names(names);
        } else {
            saved = "the save does not read";
        }
    }
    engine::Log("House: " + Rooms(keeper->RoomCount()) + ", characters " + Names(live) + "; " + saved);
    return engine::Ok();
}

}  // namespace

void EconomyHooks::Awake() {
    automation::RegisterHook(kStartGame, [](std::string_view) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        if (!menu) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no menu switcher");
        menu->StartGame(true);
        return engine::Ok();
    });
    // The amount goes to ChangeStamina as parsed, with no range check here, so a negative number
    // is passed on too.
    automation::RegisterHook(kEnergy, [](std::string_view argument) -> engine::Result<void> {
        Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
        LimitStamina* energy = menu ? menu->limitStamina.get() : nullptr;
        if (!energy) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no energy meter");
        int amount = 0;
        // The whole argument must be consumed: "12" passes, while "12x" stops at the x, "+5" and "
        // 5" do not parse, and a number too large for int reports an error.
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), amount);
        if (argument.empty() || error != std::errc() || end != argument.data() + argument.size())
            return engine::Fail(engine::ErrorKind::Invalid,
                                "energy wants a whole number, not \"" + std::string(argument) + "\"");
        energy->ChangeStamina(amount);
        return engine::Ok();
    });
    automation::RegisterHook(kHouseState, LogHouseState);
}

// Takes back every name Awake registered; a hook added there needs its line here.
void EconomyHooks::OnDestroy() {
    automation::UnregisterHook(kHouseState);
    automation::UnregisterHook(kStartGame);
    automation::UnregisterHook(kEnergy);
}

}  // namespace app
