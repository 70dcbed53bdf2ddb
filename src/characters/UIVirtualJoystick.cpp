/*
 * Pressing and dragging both go through Follow, which turns the pointer's screen position into a
 * handle offset and a stick value. Report stores each value before firing onValue, so a listener
 * that reads value() sees the same one.
 */
#include "src/characters/UIVirtualJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace Scripts::UI::Controller {

using engine::Vector2;

void UIVirtualJoystick::OnPointerDown(engine::PointerEventData& eventData) { Follow(eventData); }
void UIVirtualJoystick::OnDrag(engine::PointerEventData& eventData) { Follow(eventData); }
void UIVirtualJoystick::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void UIVirtualJoystick::OnPointerUp(engine::PointerEventData&) {
    if (handle) handle->SetAnchoredPosition(Vector2::zero);
    Report(Vector2::zero);
}

void UIVirtualJoystick::OnDisable() {
    // A stick hidden while held never hears the release; it must not keep steering.
    if (handle) handle->SetAnchoredPosition(Vector2::zero);
    // A stick already at rest stays silent here, while a release reports zero in any case.
    if (value_ != Vector2::zero) Report(Vector2::zero);
}

void UIVirtualJoystick::Follow(const engine::PointerEventData& eventData) {
    auto* area = GetComponent<engine::RectTransform>();
    // The range is a divisor below, so zero or less turns the stick off.
    if (!area || range <= 0.0f) return;
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position,
                                                                          eventData.pressEventCamera(), local))
        return;
    // From the rectangle's centre, whatever its pivot.
    const Vector2 offset = Vector2::ClampMagnitude(local - area->rect().center(), range);
    if (handle) handle->SetAnchoredPosition(offset);
    // With range 150, an offset of (90, 120) has length 150 and gives (0.6, 0.8), or (0.6, -0.8)
    // when inverted.
    Vector2 stick = offset / range;
    if (invertY) stick.y = -stick.y;
    Report(stick);
}

void UIVirtualJoystick::Report(const Vector2& value) {
    value_ = value;
    onValue.Invoke(value);
}

}  // namespace Scripts::UI::Controller
