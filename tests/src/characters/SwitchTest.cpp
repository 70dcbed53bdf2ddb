/*
 * Presses a switch and follows its state, knob and picture through the change. The press flips
 * isOn and tells the listeners at once, while the slider value travels between 0 and 1 over the
 * next frames. The button stays disabled during that travel, and the sprite changes only when the
 * knob arrives.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "src/characters/Switch.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

using engine::GameObject;

class SwitchTest : public testing_support::SmallComponentsTest {
protected:
    SwitchTest() {
        engine::BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform* rect = Rect("switch", canvas->transform(), {150, 80});
        button = rect->gameObject()->AddComponent<engine::Button>();
        engine::RectTransform* sliderRect = Rect("Slider", rect);
        slider = sliderRect->gameObject()->AddComponent<engine::Slider>();
        knob = Rect("switchHandle", sliderRect)->gameObject()->AddComponent<engine::Image>();
        sw = rect->gameObject()->AddComponent<Switch>();
        sw->switchHandle = knob;
        // Two separate sprites, so that comparing the knob's picture tells on from off.
        sw->switchOn = engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2));
        sw->switchOff = engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2));
    }

    engine::Button* button = nullptr;
    engine::Slider* slider = nullptr;
    engine::Image* knob = nullptr;
    Switch* sw = nullptr;
};

TEST_F(SwitchTest, TwoQuickPressesChangeItOnceAndTheKnobArrivesInAboutATenthOfASecond) {
    Step();
    // The fixture never assigns these two; the switch has found them itself on its own object and
    // below it.
    ASSERT_EQ(sw->_button.get(), button);
    ASSERT_EQ(sw->_slider.get(), slider);
    std::vector<bool> heard;
    sw->onSwitched.AddListener([&](bool on) { heard.push_back(on); });

    Press(button);
    Press(button);  // the knob is still on its way
    EXPECT_TRUE(sw->isOn);
    // No frame has run since the presses, so the listener was called within the first one and not
    // on the knob's arrival.
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(button->enabled());

    Step(3);
    EXPECT_GT(slider->value(), 0.0f);
    EXPECT_LT(slider->value(), 1.0f);
    EXPECT_NE(knob->sprite, sw->switchOn) << "the picture changes when the knob has arrived";
    StepSeconds(0.2f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(knob->sprite, sw->switchOn);
    EXPECT_TRUE(button->enabled());

    Press(button);
    StepSeconds(0.2f);
    EXPECT_FALSE(sw->isOn);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(knob->sprite, sw->switchOff);
    // Three presses give two calls, since the one made while the knob was moving counts for
    // nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
