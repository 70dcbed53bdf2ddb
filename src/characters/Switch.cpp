/*
 * Flips isOn on a click, then lets the coroutine Slide move the slider frame by frame while the
 * button is off. Start finds the parts and connects the click.
 */
#include "src/characters/Switch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Switch::Start() {
    _button = gameObject()->GetComponent<engine::Button>();
    if (transform()->childCount() > 0) _slider = transform()->GetChild(0)->gameObject()->GetComponent<engine::Slider>();
    if (!_button) {
        engine::LogWarning("Switch: '" + gameObject()->name + "' has no button to press");
        return;
    }
    _button->onClick.AddPersistentListener(engine::Ref<Switch>(this), &Switch::OnClickSwitchButton);
}

void Switch::OnClickSwitchButton() {
    isOn = !isOn;
    if (_button) _button->SetEnabled(false);
    StartCoroutine(Slide());
    onSwitched.Invoke(isOn);
}

engine::Routine Switch::Slide() {
    const float target = isOn ? 1.0f : 0.0f;
    // Target and picture are both chosen before the first wait, so they belong to the same state
    // for the whole slide.
    std::shared_ptr<engine::Sprite> knob = isOn ? switchOn : switchOff;
    // Steps are not trimmed to the target, so the loop needs a slider that holds its value within
    // 0 to 1: from 0.95 a step of 0.1 asks for 1.05 and must end at exactly 1.
    while (_slider && _slider->value() != target) {
        const float step = kSlideSpeed * engine::Time::smoothDeltaTime();
        _slider->SetValue(_slider->value() + (target > _slider->value() ? step : -step));
        co_await engine::NextFrame{};
    }
    if (switchHandle) switchHandle->sprite = knob;
    co_await engine::WaitForEndOfFrame{};
    if (_button) _button->SetEnabled(true);
}
