#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class ColorPickerTest : public UiTest {
protected:
    ColorPickerTest() {
        RectTransform* rt = MakeRect("Picker", canvasRect(), {600, 400});
        picker = rt->gameObject()->AddComponent<ColorPicker>();
        picker->hueBarFraction = 0.1f;
        picker->spacing = 0;
        picker->onValueChanged.AddListener([this](Color c) { changes.push_back(c); });
    }
    // A point in the picker's local rectangle, on screen.
    Vector2 At(Vector2 local) const {
        return RectTransformUtility::WorldToScreenPoint(nullptr, picker->transform()->TransformPoint(Vector3(local)));
    }
    ColorPicker* picker = nullptr;
    std::vector<Color> changes;
};

TEST_F(ColorPickerTest, PicksSaturationValueAndHue) {
    picker->SetColor(Color::red);
    EXPECT_NEAR(picker->hue(), 0, 1e-4f);
    EXPECT_NEAR(picker->saturation(), 1, 1e-4f);
    changes.clear();

    // Bottom-left of the square is black whatever the hue; top-left is white.
    const Rect sv = picker->SaturationValueRect();
    events->Click(At({sv.xMin() + 0.5f, sv.yMax() - 0.5f}));
    EXPECT_NEAR(picker->color().r, 1, 0.01f);
    EXPECT_NEAR(picker->color().g, 1, 0.01f);
    EXPECT_NEAR(picker->color().b, 1, 0.01f);

    // Dragging into the top-right corner gives the pure hue; dragging on past it stays clamped.
    events->PointerDown(0, At(sv.center()));
    events->PointerMove(0, At({sv.xMax() + 200, sv.yMax() + 200}));
    events->PointerUp(0, At({sv.xMax() + 200, sv.yMax() + 200}));
    EXPECT_EQ(Color32(picker->color()), Color32(255, 0, 0, 255));

    // Halfway up the hue bar is cyan.
    const Rect hue = picker->HueRect();
    events->Click(At(hue.center()));
    EXPECT_NEAR(picker->hue(), 0.5f, 0.01f);
    EXPECT_GT(picker->color().g, 0.95f);
    EXPECT_GT(picker->color().b, 0.95f);
    EXPECT_LT(picker->color().r, 0.05f);
    EXPECT_EQ(changes.size(), 4u);  // white, the centre press, the corner, cyan
    EXPECT_EQ(changes.back(), picker->color());
}

TEST_F(ColorPickerTest, SettingTheSameColourRaisesNothingAndGreyKeepsTheHue) {
    picker->SetColor(Color(0.2f, 0.4f, 0.8f));
    const float hue = picker->hue();
    changes.clear();
    picker->SetColor(Color(0.2f, 0.4f, 0.8f));
    EXPECT_TRUE(changes.empty());
    picker->SetColorWithoutNotify(Color::gray);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(picker->hue(), hue);
    EXPECT_EQ(picker->saturation(), 0.0f);

    // Drawn as the square, the hue bar and the markers.
    UIDrawList list = canvas->BuildDrawList();
    ASSERT_GE(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].source, UIQuadSource::Texture);
    ASSERT_TRUE(list.quads[0].texture);
    // The square's top-right texel is the full colour of the current hue.
    Color corner = list.quads[0].texture->GetPixel(31, 31);
    Color expected = Color::HSVToRGB(hue, 1, 1);
    EXPECT_NEAR(corner.b, expected.b, 0.01f);
    EXPECT_NEAR(corner.r, expected.r, 0.01f);
}

TEST_F(ColorPickerTest, TheResultSwatchShowsTheChosenColourHoweverItWasSet) {
    Image* swatch = MakeImage("Swatch", canvasRect(), {80, 80}, {400, 0});
    swatch->color = Color::black;
    picker->SetColorWithoutNotify(Color(0.1f, 0.6f, 0.3f));
    picker->resultSwatch = swatch;
    picker->gameObject()->SetActive(false);
    picker->gameObject()->SetActive(true);
    EXPECT_EQ(Color32(swatch->color), Color32(picker->color())) << "shown from the moment the picker is live";

    picker->SetColorWithoutNotify(Color(1.0f, 0.5f, 0.0f));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Color32(swatch->color), Color32(255, 128, 0, 255));

    events->Click(At(picker->HueRect().center()));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(swatch->color, changes.back());
    // The picker keeps to opaque colours: a translucent colour is shown opaque.
    picker->SetColorWithoutNotify(Color(0, 0, 1, 0.25f));
    EXPECT_EQ(swatch->color.a, 1.0f);
}

}  // namespace
}  // namespace engine::testing
