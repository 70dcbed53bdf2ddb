#pragma once
// The keys the game can ask about, by what they mean on a US layout (KeyCode::A is the key
// that types "a" there), with their names for scripts and logs.
#include <cstddef>
#include <string_view>

namespace engine {

// One list feeds both the enumeration and the name table, so the two cannot drift apart.
#define CH_KEY_CODES(X)                                                                              \
    X(None)                                                                                          \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M)                                 \
    X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                 \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)        \
    X(Alpha9)                                                                                        \
    X(Return) X(Escape) X(Backspace) X(Delete) X(Tab) X(Space) X(Insert)                             \
    X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow) X(Home) X(End) X(PageUp) X(PageDown)          \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                 \
    X(LeftCommand) X(RightCommand) X(CapsLock)                                                       \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                       \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7)         \
    X(Keypad8) X(Keypad9) X(KeypadEnter) X(KeypadPlus) X(KeypadMinus) X(KeypadMultiply)              \
    X(KeypadDivide) X(KeypadPeriod)                                                                  \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote)             \
    X(BackQuote) X(Comma) X(Period) X(Slash)

enum class KeyCode : int {
#define CH_KEY_CODE_ENUM(name) name,
    CH_KEY_CODES(CH_KEY_CODE_ENUM)
#undef CH_KEY_CODE_ENUM
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Slash) + 1;

// The name as written in the list above ("Return", "KeypadEnter", "F5"); "None" for a value
// outside it.
std::string_view KeyCodeName(KeyCode key);
// The key a script names, ignoring case ("Return", "return", "RETURN"); KeyCode::None for a
// name that is not a key.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace engine
