/*
 * Drives a ScrollRect with simulated pointer events and checks how far its content travels. The
 * fixture puts 1200-unit content in a 400-unit masked view, so anchored y runs from 0 at the top
 * to 800 at the bottom. Pointer calls move the content at once, while gliding and springing back
 * need frames from Step or StepSeconds.
 */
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

class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        Image* viewImage = MakeImage("Scroll", canvasRect(), {400, 400});
        viewImage->gameObject()->AddComponent<RectMask2D>();
        scroll = viewImage->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = MakeRect("Content", viewImage->transform(), {0, 1200});
        // Anchored to the view's top edge with the pivot at its own top, so a positive anchored y
        // is the distance scrolled down. Width follows the view because the anchors stretch across
        // it.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        Step();
    }
    Vector2 Centre() const { return ScreenCentre(scroll->GetComponent<RectTransform>()); }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, DragMovesContentAndFlickKeepsGliding) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);  // at the top
    events->PointerDown(0, Centre());
    events->PointerMove(0, Centre() + Vector2(0, 50));
    Step();
    events->PointerMove(0, Centre() + Vector2(0, 150));
    Step();
    EXPECT_TRUE(scroll->dragging());
    EXPECT_NEAR(content->anchoredPosition().y, 150, 1e-3f);
    events->PointerUp(0, Centre() + Vector2(0, 150));
    EXPECT_GT(scroll->velocity().y, 0.0f);
    // The pointer is up from here on, so further movement can come only from the remaining
    // velocity.
    const float released = content->anchoredPosition().y;
    Step(5);
    EXPECT_GT(content->anchoredPosition().y, released);
    StepSeconds(5);
    EXPECT_EQ(scroll->velocity(), Vector2::zero);
    EXPECT_LE(content->anchoredPosition().y, 800.0f + 0.01f);  // never rests past the end
}

TEST_F(ScrollRectTest, ElasticEdgeSpringsBackAndClampedStops) {
    events->PointerDown(0, Centre());
    events->PointerMove(0, Centre() - Vector2(0, 200));  // pulls down past the top
    EXPECT_LT(content->anchoredPosition().y, 0.0f);
    EXPECT_GT(content->anchoredPosition().y, -200.0f);  // rubber band: less than the finger
    events->PointerUp(0, Centre() - Vector2(0, 200));
    StepSeconds(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);

    // The range ends at 1200 - 400 = 800, so a 2000 pixel drag stops there with no rubber band.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    events->PointerDown(0, Centre());
    events->PointerMove(0, Centre() + Vector2(0, 2000));
    EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
    events->PointerUp(0, Centre() + Vector2(0, 2000));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ButtonInsideContentStillClicksWhenNotDragged) {
    int clicks = 0;
    RectTransform* itemRect = MakeRect("Item", content, {300, 100}, {0, -100}, {0.5f, 1.0f});
    Image* item = itemRect->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // ScreenCentre updates the canvases first, so the item just added is laid out before it is
    // clicked.
    const Vector2 at = ScreenCentre(item->rectTransform());
    events->Click(at);
    EXPECT_EQ(clicks, 1);
    events->PointerDown(0, at);
    events->PointerMove(0, at + Vector2(0, 60));
    // The item has moved up 60 along with the pointer, so the release is still over the button.
    // The missing click is therefore due to the drag and not to leaving the button.
    events->PointerUp(0, at + Vector2(0, 60));
    EXPECT_EQ(clicks, 1);  // that was a scroll
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
