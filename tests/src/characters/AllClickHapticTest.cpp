/*
 * Counts light haptic taps while buttons and a toggle are pressed. The fixture builds a shown
 * button, a hidden one and a toggle before the component under test, and the first Step lets that
 * component hook up to them. From then on haptics.lightTaps is a running total, so the expected
 * numbers build on the presses before them.
 */
#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "src/characters/AllClickHaptic.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

using engine::GameObject;

class AllClickHapticTest : public testing_support::SmallComponentsTest {
protected:
    AllClickHapticTest() {
        engine::BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        shown = Rect("shown", canvas->transform())->gameObject()->AddComponent<engine::Button>();
        engine::RectTransform* hiddenRect = Rect("hidden", canvas->transform());
        hidden = hiddenRect->gameObject()->AddComponent<engine::Button>();
        hiddenRect->gameObject()->SetActive(false);
        toggle = Rect("toggle", canvas->transform())->gameObject()->AddComponent<engine::Toggle>();
        GameObject::Create("AllClickHaptic")->AddComponent<Scripts::UI::AllClickHaptic>();
    }

    engine::Button* shown = nullptr;
    engine::Button* hidden = nullptr;
    engine::Toggle* toggle = nullptr;
};

TEST_F(AllClickHapticTest, EachPressTapsOnceAndAToggleOnlyWhenItTurnsOn) {
    Step();
    Press(shown);
    Press(shown);
    EXPECT_EQ(haptics.lightTaps, 2);

    toggle->SetIsOn(true);
    EXPECT_EQ(haptics.lightTaps, 3);
    toggle->SetIsOn(false);
    EXPECT_EQ(haptics.lightTaps, 3) << "turning off gives no tap";

    // No Step comes between showing the button and pressing it, so the tap has to come from a hook
    // made while it was inactive.
    hidden->gameObject()->SetActive(true);
    Press(hidden);
    EXPECT_EQ(haptics.lightTaps, 4) << "a button hidden at start taps once shown";
}

TEST_F(AllClickHapticTest, AButtonMadeLaterGetsNoTapAndVibrationOffTapsNothing) {
    Step();
    auto* later = Rect("later", nullptr)->gameObject()->AddComponent<engine::Button>();
    // This frame gives the component a chance to notice the new button; the count staying 0 shows
    // that it does not.
    Step();
    Press(later);
    EXPECT_EQ(haptics.lightTaps, 0);

    platform::device::Haptics::SetEnabled(false);
    Press(shown);
    EXPECT_EQ(haptics.lightTaps, 0);
}

}  // namespace
