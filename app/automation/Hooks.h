#pragma once
// Named entry points that the game offers to automation scripts (`call NAME ARGUMENT`), for
// states a script cannot reach through taps alone, such as opening the question panel on
// demand. The game registers them while it builds its scenes; the registry owns the functions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace app::automation {

// Runs on the main thread between frames with the rest of the script line (possibly empty).
// A failure's text is what the script then fails with.
using Hook = std::function<engine::Result<void>(std::string_view argument)>;

// A later registration under the same name replaces the earlier one.
void RegisterHook(std::string name, Hook hook);
void UnregisterHook(std::string_view name);
bool HasHook(std::string_view name);
// The registered names, sorted (for messages that list what a script could have called).
std::vector<std::string> HookNames();
// Calls the hook through the engine's guard; an unknown name gives an error naming the hooks
// there are, and a hook that throws gives an error (the exception is logged) instead of leaving
// the call.
engine::Result<void> CallHook(std::string_view name, std::string_view argument);

}  // namespace app::automation
