/*
 * Keeps three flags fed by pointer and selection events and derives one state from them, which
 * picks the tint of the target graphic. The event handlers change a flag and reapply the tint, and
 * LateUpdate reapplies it as well. The state is never stored, so a change of interactability shows
 * at the next ApplyTransition.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

// The order sets the priority: a control that is both selected and hovered counts as Selected, and
// one that is not interactable is Disabled even while pressed.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (selected_) return State::Selected;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* graphic = targetGraphic.get();
    if (!graphic || transition != Transition::ColorTint) return;
    Color tint = colors.normalColor;
    switch (currentState()) {
        case State::Normal: tint = colors.normalColor; break;
        case State::Highlighted: tint = colors.highlightedColor; break;
        case State::Pressed: tint = colors.pressedColor; break;
        case State::Selected: tint = colors.selectedColor; break;
        case State::Disabled: tint = colors.disabledColor; break;
    }
    graphic->SetTint(tint * colors.colorMultiplier);
}

void Selectable::SelectSelf() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTransition();
}

// There is no interactability check here, so a control disabled in mid-press still drops its
// pressed flag.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    ApplyTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    ApplyTransition();
}

void Selectable::Awake() {
    if (!targetGraphic.get()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
    selected_ = false;
    // The tint is cleared last, as a deselect event raised above would apply a state tint again.
    if (Graphic* graphic = targetGraphic.get()) graphic->SetTint(Color::white);
}

void Selectable::LateUpdate() { ApplyTransition(); }

}  // namespace engine
