/*
 * Maps keys to and from their text names through one table built from the key list and indexed by
 * enumeration value.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define CH_KEY_CODE_NAME(name) #name,
    CH_KEY_CODES(CH_KEY_CODE_NAME)
#undef CH_KEY_CODE_NAME
};

constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    // A negative value wraps to a huge index here, so one bounds check covers both ends.
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : kNames[0];
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Entry 0 is skipped because it already is the fallback result.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (EqualIgnoringCase(kNames[i], name)) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace engine
