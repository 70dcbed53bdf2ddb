#pragma once
// An animated on/off switch: a press flips it and slides the knob along the slider of its first
// child in about 0.1 seconds, then shows the knob picture of the new state. Presses while the
// knob travels are ignored. It owns nothing; button, slider and knob are scene objects.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class Switch : public engine::Cloneable<Switch> {
public:
    // Slider units per second of (smoothed) frame time.
    static constexpr float kSlideSpeed = 10.0f;

    // Scene settings.
    engine::Ref<engine::Image> switchHandle;
    std::shared_ptr<engine::Sprite> switchOn;
    std::shared_ptr<engine::Sprite> switchOff;
    // The starting state; flipped by every accepted press.
    bool isOn = false;

    // Raised with the new state when a press is accepted, before the knob moves.
    engine::Event<bool> onSwitched;

    // Found at start: the button on this object and the slider on its first child.
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Slider> _slider;

    void Start() override;
    // Flips the state and slides the knob; the button is off until the knob has arrived.
    void OnClickSwitchButton();

private:
    engine::Routine Slide();
};
