/*
 * Puts the static screen, input, keyboard and haptics state back to a known start before each test
 * and again after it, so no test inherits what an earlier one left there, and offers helpers to
 * build a sized rect and to click a button.
 */
#pragma once
// A fresh engine with a canvas, counting haptics and a closed keyboard, for the small interface
// components; the screen, haptics and keyboard go back to their defaults afterwards.
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "platform/device/Haptics.h"
#include "platform/device/Keyboard.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class SmallComponentsTest : public EngineTest {
protected:
    SmallComponentsTest() {
        engine::Screen::Reset();
        engine::Input::Reset();
        platform::device::Keyboard::Reset();
        platform::device::Haptics::SetCurrent(&haptics);
        platform::device::Haptics::SetEnabled(true);
    }
    ~SmallComponentsTest() override {
        // The current haptics pointer refers to a member of this fixture, so it is withdrawn here,
        // before that member is destroyed.
        platform::device::Haptics::SetCurrent(nullptr);
        platform::device::Haptics::SetEnabled(true);
        platform::device::Keyboard::Reset();
        engine::Input::Reset();
        engine::Screen::Reset();
    }

    static engine::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 size = {100, 100}) {
        auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }
    // Calls the click handler directly with default event data, so a test needs neither a pointer
    // position nor an input frame.
    static void Press(engine::Button* button) {
        engine::PointerEventData data;
        button->OnPointerClick(data);
    }

    testing_support::CountingHaptics haptics;
};

}  // namespace testing_support
