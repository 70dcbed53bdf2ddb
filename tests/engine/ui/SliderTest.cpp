/*
 * Checks a Slider both through its setters and through simulated pointer events. The fixture
 * builds a 1000-unit wide slider with a fill rectangle, and its listener appends each notified
 * value to a shared list. Comparing that whole list shows the order of notifications as well as
 * the absence of extra ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class SliderTest : public UiTest {
protected:
    SliderTest() {
        Image* background = MakeImage("Slider", canvasRect(), {1000, 40});
        slider = background->gameObject()->AddComponent<Slider>();
        RectTransform* area = MakeRect("Fill Area", background->transform(), {});
        // The area covers the whole slider, so the fill's anchor fractions are also fractions of
        // the slider's width.
        area->SetStretch();
        fill = MakeRect("Fill", area, {});
        fill->gameObject()->AddComponent<Image>();
        slider->fillRect = fill;
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    // Interpolates between the lower-left corner c[0] and the upper-right corner c[2] at mid
    // height. Fractions above 1 are not limited, which gives points beyond the right end.
    Vector2 PointAt(float fraction) const {
        auto c = slider->GetComponent<RectTransform>()->GetWorldCorners();
        return Vector2(c[0].x + (c[2].x - c[0].x) * fraction, (c[0].y + c[2].y) * 0.5f);
    }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, WholeNumbersRoundAndEqualValuesRaiseNothing) {
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    struct Case {
        float set;
        float expected;
    };
    const Case cases[] = {{3.4f, 3}, {3.6f, 4}, {-2, 0}, {12, 10}, {7.5f, 8}};
    for (const auto& c : cases) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected) << c.set;
    }
    // One entry per case, since each result differs from the one before: -2 is clamped to 0 and 12
    // to 10. Setting the range and rounding beforehand added no entries.
    EXPECT_EQ(values, (std::vector<float>{3, 4, 0, 10, 8}));

    values.clear();
    slider->SetValue(8);
    slider->SetValue(8.2f);  // rounds to the current value
    EXPECT_TRUE(values.empty());
    slider->SetValueWithoutNotify(2);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(slider->value(), 2);
    // The silent setter still moves the fill: 2 on a range of 0 to 10 puts the right anchor at
    // 0.2.
    EXPECT_EQ(fill->anchorMax().x, 0.2f);
}

TEST_F(SliderTest, PressAndDragFollowThePointer) {
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    events->PointerDown(0, PointAt(0.25f));
    EXPECT_EQ(slider->value(), 25);
    events->PointerMove(0, PointAt(0.26f));  // below the drag threshold, still followed
    EXPECT_EQ(slider->value(), 26);
    events->PointerMove(0, PointAt(0.9f));
    EXPECT_EQ(slider->value(), 90);
    events->PointerMove(0, PointAt(1.5f));  // beyond the end: clamped
    EXPECT_EQ(slider->value(), 100);
    events->PointerUp(0, PointAt(1.5f));
    // Four entries for five events: the release at the same point repeats 100 and adds nothing.
    EXPECT_EQ(values, (std::vector<float>{25, 26, 90, 100}));
    // The fill rectangle spans up to the value.
    auto fc = fill->GetWorldCorners();
    auto sc = slider->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(fc[2].x, sc[2].x, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
