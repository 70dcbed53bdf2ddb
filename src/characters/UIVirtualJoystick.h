#pragma once
// An on-screen stick: a press inside its area puts the handle under the finger (held within
// range of the centre) and reports where it stands as a value of length at most 1, x to the
// right and y up; letting go brings the handle home and reports zero. The area needs a graphic
// that catches the pointer. Owns nothing; the handle is a child rectangle set by the scene.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace Scripts::UI::Controller {

class UIVirtualJoystick : public engine::Cloneable<UIVirtualJoystick>,
                          public engine::IPointerDownHandler,
                          public engine::IDragHandler,
                          public engine::IPointerUpHandler,
                          public engine::IInitializePotentialDragHandler {
public:
    engine::Ref<engine::RectTransform> handle;
    // How far from the centre the handle may go, in the area's units; there the value is 1.
    float range = 150.0f;
    // Up on the stick reads as down (for look sticks that should pitch like a flight stick).
    bool invertY = false;

    engine::Event<engine::Vector2> onValue;
    engine::Vector2 value() const { return value_; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // The stick follows the finger from its first movement, not after the drag threshold.
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Follow(const engine::PointerEventData& eventData);
    void Report(const engine::Vector2& value);
    engine::Vector2 value_;
};

}  // namespace Scripts::UI::Controller
