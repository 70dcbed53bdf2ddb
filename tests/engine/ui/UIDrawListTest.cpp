#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using UIDrawListTest = UiTest;

TEST_F(UIDrawListTest, QuadsFollowHierarchyOrderInScreenPixels) {
    Screen::SetResolution(540, 960);
    Image* back = MakeImage("Back", canvasRect(), {200, 100});
    back->color = Color::red;
    Image* child = MakeImage("Child", back->transform(), {50, 50});
    child->color = Color::green;
    Image* front = MakeImage("Front", canvasRect(), {20, 20}, {300, 0});
    front->color = Color::blue;
    Image* hidden = MakeImage("Hidden", canvasRect(), {20, 20});
    hidden->gameObject()->SetActive(false);

    UIDrawList list = canvas->BuildDrawList();
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].color, Color::red);
    EXPECT_EQ(list.quads[1].color, Color::green);
    EXPECT_EQ(list.quads[2].color, Color::blue);
    // Half scale: the 200 x 100 panel covers 100 x 50 pixels around the screen centre.
    EXPECT_EQ(list.quads[0].Bounds(), Rect(220, 455, 100, 50));
    EXPECT_EQ(list.quads[2].Bounds(), Rect(415, 475, 10, 10));
}

TEST_F(UIDrawListTest, CanvasGroupFadesAndMaskClips) {
    Image* panel = MakeImage("Panel", canvasRect(), {400, 400});
    panel->gameObject()->AddComponent<RectMask2D>();
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Image* inside = MakeImage("Inside", panel->transform(), {100, 100}, {180, 0});  // sticks out
    Image* outside = MakeImage("Outside", panel->transform(), {100, 100}, {600, 0});
    inside->color = Color(1, 1, 1, 0.8f);

    UIDrawList list = canvas->BuildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);  // the quad wholly outside the mask is dropped
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.quads[1].color.a, 0.4f);
    EXPECT_TRUE(list.quads[1].clipped);
    EXPECT_EQ(list.quads[1].clipRect, list.quads[0].Bounds());

    // The part of the child outside the mask catches no clicks.
    const Vector2 centre = ScreenCentre(panel->rectTransform());
    auto hits = events->RaycastAll(centre + Vector2(220, 0));
    EXPECT_TRUE(hits.empty());
    hits = events->RaycastAll(centre + Vector2(150, 0));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), inside->gameObject());
    (void)outside;
}

TEST_F(UIDrawListTest, SlicedRoundedPanelKeepsItsCorners) {
    Image* panel = MakeImage("Panel", canvasRect(), {300, 100});
    panel->sprite = UISprites::RoundedRect(20);
    panel->type = Image::Type::Sliced;
    UIDrawList list = canvas->BuildDrawList();
    ASSERT_EQ(list.quads.size(), 9u);
    // Corners stay 20 pixels (sprite pixels at 100 per unit) whatever the panel size.
    EXPECT_EQ(list.quads[0].Bounds().size(), Vector2(20, 20));
    EXPECT_EQ(list.quads[8].Bounds().size(), Vector2(20, 20));
    EXPECT_EQ(list.quads[4].Bounds().size(), Vector2(260, 60));
    EXPECT_EQ(list.quads[0].source, UIQuadSource::Texture);
    // The corner's texture coordinates cover exactly the sprite's corner.
    const float corner = 20.0f / panel->sprite->texture()->width();
    EXPECT_FLOAT_EQ(list.quads[0].uvs[2].x, corner);
    EXPECT_FLOAT_EQ(list.quads[0].uvs[2].y, corner);
    // Its corner pixel is transparent, its middle opaque: the panel really is rounded.
    EXPECT_LT(panel->sprite->texture()->GetPixel(0, 0).a, 0.1f);
    EXPECT_GT(panel->sprite->texture()->GetPixel(21, 21).a, 0.9f);
}

TEST_F(UIDrawListTest, LabelDrawsOneGlyphQuadPerVisibleCharacterFromTheAtlas) {
    Screen::SetResolution(540, 960);  // glyphs are rasterised at the screen size
    RectTransform* rt = MakeRect("Label", canvasRect(), {800, 200});
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = "<color=#FF0000>Hi</color> Жук";
    label->fontSize = 40;
    label->color = Color::white;
    UIDrawList list = canvas->BuildDrawList();
    ASSERT_EQ(list.quads.size(), 5u);  // the space draws nothing
    EXPECT_EQ(list.quads[0].color, Color::red);
    EXPECT_EQ(list.quads[4].color, Color::white);
    for (const auto& q : list.quads) {
        EXPECT_EQ(q.source, UIQuadSource::Glyph);
        EXPECT_EQ(q.atlas, &Text::atlas());
        // Rasterised at 20 pixels, not at the 40 units of the layout.
        EXPECT_GT(q.Bounds().width, 1.0f);
        EXPECT_LT(q.Bounds().width, 26.0f);
    }
    // Upper-left alignment: the first glyph starts near the label's left edge.
    auto corners = rt->GetWorldCorners();
    EXPECT_NEAR(list.quads[0].Bounds().xMin(), corners[0].x, 3.0f);
    EXPECT_LT(list.quads[0].Bounds().yMax(), corners[2].y);
    EXPECT_GT(list.quads[0].Bounds().yMax(), corners[2].y - 20.0f);
}

}  // namespace
}  // namespace engine::testing
