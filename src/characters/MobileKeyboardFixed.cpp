/*
 * Subscribes to keyboard height changes from Start to OnDestroy and turns each reported pixel
 * height into a position for the panel.
 */
#include "src/characters/MobileKeyboardFixed.h"

#include "engine/math/Vector2.h"
#include "engine/render/Screen.h"
#include "platform/device/Keyboard.h"

using platform::device::Keyboard;

void MobileKeyboardFixed::Start() {
    // The callback holds a Ref instead of a bare this, so it can test whether the component still
    // exists before calling it.
    engine::Ref<MobileKeyboardFixed> self = this;
    listener_ = Keyboard::HeightChanged().AddListener([self](int height) {
        if (self) self->OnKeyboardHeightChanged(height);
    });
    listening_ = true;
}

void MobileKeyboardFixed::OnDestroy() {
    if (listening_) Keyboard::HeightChanged().RemoveListener(listener_);
    listening_ = false;
}

void MobileKeyboardFixed::OnKeyboardHeightChanged(int height) {
    engine::RectTransform* area = parent.get();
    engine::RectTransform* panel = child.get();
    if (!area || !panel) return;
    const float areaHeight = area->rect().height;
    if (areaHeight <= 0.0f) return;
    // Screen pixels per area unit is the divisor: 600 pixels on a 2400 pixel screen with an area
    // 1200 units high give 600 / 2 = 300.
    const float h = static_cast<float>(height) / (static_cast<float>(engine::Screen::height()) / areaHeight);
    const engine::Vector2 target(0.0f, h);
    if (engine::Vector2::Distance(panel->anchoredPosition(), target) > kMinMove) panel->SetAnchoredPosition(target);
}
