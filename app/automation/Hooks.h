#pragma once
// Named entry points that the game offers to automation scripts (`call NAME ARGUMENT`), for
// states a script cannot reach through taps alone, such as opening the question panel on
// demand. The game registers them while it builds its scenes; the registry owns the functions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app::automation {

// Runs on the main thread between frames with the rest of the script line (possibly empty).
// Returns an empty string when it did its work, otherwise what went wrong; the script then
// fails with that text.
using Hook = std::function<std::string(std::string_view argument)>;

// A later registration under the same name replaces the earlier one.
void RegisterHook(std::string name, Hook hook);
void UnregisterHook(std::string_view name);
bool HasHook(std::string_view name);
// The registered names, sorted (for messages that list what a script could have called).
std::vector<std::string> HookNames();
// Calls the hook; an unknown name gives an error naming the hooks there are.
std::string CallHook(std::string_view name, std::string_view argument);

}  // namespace app::automation
