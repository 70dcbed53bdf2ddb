#pragma once
// An on-screen button that reports being held: true when pressed, false when let go (or when it
// is hidden while held). The area needs a graphic that catches the pointer. Owns nothing.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

namespace Scripts::UI::Controller {

class UIVirtualButton : public engine::Cloneable<UIVirtualButton>,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    engine::Event<bool> onPress;
    bool held() const { return held_; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Set(bool held);
    bool held_ = false;
};

}  // namespace Scripts::UI::Controller
