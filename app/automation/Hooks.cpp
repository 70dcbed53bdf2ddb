#include "app/automation/Hooks.h"

#include <map>

#include "engine/core/Guarded.h"

namespace app::automation {
namespace {

// Built on first use, so code that registers during static initialisation still finds a
// constructed map. std::less<> lets find take a string_view without making a string.
std::map<std::string, Hook, std::less<>>& Registry() {
    static std::map<std::string, Hook, std::less<>> hooks;
    return hooks;
}

}  // namespace

// An empty function removes the name instead, so the map never holds a hook that would throw
// std::bad_function_call.
void RegisterHook(std::string name, Hook hook) {
    if (!hook) {
        UnregisterHook(name);
        return;
    }
    Registry()[std::move(name)] = std::move(hook);
}

void UnregisterHook(std::string_view name) {
    auto& hooks = Registry();
    if (auto it = hooks.find(name); it != hooks.end()) hooks.erase(it);
}

bool HasHook(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::vector<std::string> HookNames() {
    std::vector<std::string> names;
    for (const auto& entry : Registry()) names.push_back(entry.first);
    return names;
}

engine::Result<void> CallHook(std::string_view name, std::string_view argument) {
    auto& hooks = Registry();
    auto it = hooks.find(name);
    if (it == hooks.end()) {
        std::string known;
        for (const auto& entry : hooks) known += (known.empty() ? "" : ", ") + entry.first;
        return engine::Fail(engine::ErrorKind::NotFound,
                            "no hook named '" + std::string(name) + "' (registered: " + (known.empty() ? "none" : known) + ")");
    }
    // Copied so that a hook which re-registers or removes itself stays alive while it runs.
    const Hook hook = it->second;
    // A hook is game code: what it throws is logged and ends this call, never the frame loop.
    const std::string what = "hook '" + std::string(name) + "'";
    engine::Result<void> result = engine::Fail(engine::ErrorKind::Invalid, what + " threw; the log says what");
    engine::Guarded(what, [&] { result = hook(argument); });
    return result;
}

}  // namespace app::automation
