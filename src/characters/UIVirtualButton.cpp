/*
 * Folds pointer presses, releases and disabling into one held state and fires onPress only when
 * that state changes.
 */
#include "src/characters/UIVirtualButton.h"

namespace Scripts::UI::Controller {

void UIVirtualButton::OnPointerDown(engine::PointerEventData&) { Set(true); }
void UIVirtualButton::OnPointerUp(engine::PointerEventData&) { Set(false); }
void UIVirtualButton::OnDisable() { Set(false); }

void UIVirtualButton::Set(bool held) {
    // Disabling after an ordinary release therefore sends no second false.
    if (held == held_) return;
    held_ = held;
    onPress.Invoke(held);
}

}  // namespace Scripts::UI::Controller
