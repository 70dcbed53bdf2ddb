/*
 * Checks how rectangles, anchors, pivots and scales turn into screen positions, and how screen
 * points turn back into local ones. Under the fixture's canvas, world corners are compared
 * directly with screen pixels, so layout units must first be multiplied by the canvas scale; that
 * canvas is used with a null camera, while the world-space canvas needs its own. Tests that change
 * the resolution call UpdateCanvas before reading corners. The remaining tests cover flat scales,
 * copying under another parent and moving a transform directly.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using RectTransformTest = UiTest;

// Compares x and y and ignores z, so a world corner can be held against a flat screen point.
void ExpectNear(Vector3 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(RectTransformTest, CanvasScalesReferenceLayoutToTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // The reference layout is 1080 x 1920. At 540 x 1920 the width asks for 0.5 and the height for
    // 1, and a match of 0.5 gives the square root of 0.5 * 1, about 0.7071; a plain average would
    // give 0.75 and fail.
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {540, 960, 0.0f, 0.5f},
        {540, 1920, 0.0f, 0.5f},   // width only
        {540, 1920, 1.0f, 1.0f},   // height only
        {540, 1920, 0.5f, 0.70710678f},  // geometric mean of 0.5 and 1
    };
    for (const auto& c : cases) {
        Screen::SetResolution(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        canvas->UpdateCanvas();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
        // The canvas always covers the screen exactly.
        auto corners = canvasRect()->GetWorldCorners();
        ExpectNear(corners[0], {0, 0});
        ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height)});
    }
}

TEST_F(RectTransformTest, StretchedAndPivotedRectsUnderAScaledCanvas) {
    Screen::SetResolution(540, 960);  // scale 0.5
    canvas->UpdateCanvas();

    // Stretched with insets: left 10, bottom 20, right 30, top 40 (layout units).
    RectTransform* panel = MakeRect("Panel", canvasRect(), {});
    // Anchors on opposite corners make the size follow the parent. The offsets are then distances
    // from those two corners, which is why the right and top insets are negative.
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetPivot({0, 1});
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    // The size is 1040 x 1860 in layout units, untouched by the canvas scale. The rectangle is
    // measured from the pivot, so with a top-left pivot its lower edge lies at -1860.
    EXPECT_EQ(panel->rect().size(), Vector2(1080 - 40, 1920 - 60));
    EXPECT_EQ(panel->rect().position(), Vector2(0, -(1920 - 60)));  // pivot at the top-left
    auto corners = panel->GetWorldCorners();
    // The insets of 10 and 20 units become 5 and 10 pixels at scale 0.5.
    ExpectNear(corners[0], {5, 10});
    ExpectNear(corners[2], {540 - 15, 960 - 20});

    // A fixed-size child anchored at the panel's top-right corner with its pivot at its own
    // bottom-left, moved by the anchored position.
    RectTransform* badge = MakeRect("Badge", panel, {100, 50}, {-120, -70}, {1, 1});
    badge->SetPivot({0, 0});
    auto b = badge->GetWorldCorners();
    // Panel top-right in screen pixels is (525, 940); offsets are halved by the scale.
    ExpectNear(b[0], {525 - 60, 940 - 35});
    // The badge's 100 x 50 units also halve, to 50 x 25 pixels, which puts its top-right corner at
    // (515, 930).
    ExpectNear(b[2], {525 - 60 + 50, 940 - 35 + 25});

    // Resizing the screen moves children that hang off the stretched panel.
    Screen::SetResolution(1080, 1920);
    canvas->UpdateCanvas();
    // At scale 1 the panel's top-right is (1050, 1880), and the full offset of (-120, -70) gives
    // (930, 1810).
    ExpectNear(badge->GetWorldCorners()[0], {1080 - 30 - 120, 1920 - 40 - 70});
}

TEST_F(RectTransformTest, ScreenPointsAndLocalPointsRoundTrip) {
    Screen::SetResolution(540, 960);
    canvas->UpdateCanvas();
    RectTransform* box = MakeRect("Box", canvasRect(), {200, 100}, {100, 0});
    // With the pivot in the bottom-left corner, local points count from there, and the anchored
    // position places that corner.
    box->SetPivot({0, 0});
    Vector2 local;
    // Box's bottom-left sits at the canvas centre + (100, 0) units = screen (320, 480).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {330, 490}, nullptr, local));
    // The point is 10 pixels right of and above the corner, and 10 / 0.5 = 20 units.
    EXPECT_NEAR(local.x, 20, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
    // The box covers x from 320 to 420 and y from 480 to 530 on screen. The two misses are 10
    // pixels to its left and 1 pixel above its top.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {330, 490}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {310, 490}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {330, 531}));
    Vector2 back = RectTransformUtility::WorldToScreenPoint(nullptr, box->TransformPoint(Vector3(20, 20, 0)));
    EXPECT_NEAR(back.x, 330, 1e-3f);
    EXPECT_NEAR(back.y, 490, 1e-3f);
}

// A panel opening from scale 0 covers nothing in its first frame (it swallowed taps anywhere on
// screen), and one scaled flat in depth only still covers exactly its own area.
TEST_F(RectTransformTest, AFlatScaleCoversNothingAndAFlatDepthKeepsItsArea) {
    Screen::SetResolution(540, 960);
    canvas->UpdateCanvas();
    RectTransform* box = MakeRect("Box", canvasRect(), {200, 100}, {100, 0});
    box->SetPivot({0, 0});
    struct Case {
        const char* label;
        Vector3 scale;
        Vector2 point;
        bool inside;
    };
    // Unscaled, the box covers 320 to 420 by 480 to 530 pixels. A zero on any axis leaves the
    // scale without an inverse, yet the answers must differ: flat in x or y means no area, even
    // for a point on the collapsed line, while flat depth keeps the area. Doubling the width moves
    // the right edge to 520, so x = 500 is inside there and would be outside without it.
    const Case cases[] = {
        {"scale 0, inside its area", Vector3::zero, {330, 490}, false},
        {"scale 0, far away", Vector3::zero, {20, 900}, false},
        {"x flat", Vector3(0, 1, 1), {320, 490}, false},
        {"depth flat, inside", Vector3(1, 1, 0), {330, 490}, true},
        {"depth flat, left of it", Vector3(1, 1, 0), {310, 490}, false},
        {"depth flat, far away", Vector3(1, 1, 0), {20, 900}, false},
        {"depth flat, twice as wide", Vector3(2, 1, 0), {500, 490}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The whole scale is replaced for each case, so nothing carries over from the one before.
        box->SetLocalScale(c.scale);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(box, c.point), c.inside);
    }
}

TEST_F(RectTransformTest, WorldSpaceCanvasGoesThroughTheCamera) {
    GameObject* camObject = GameObject::Create("Camera");
    camObject->tag = "MainCamera";
    auto* camera = camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition(Vector3(0, 0, -10));

    GameObject* worldRoot = GameObject::Create("WorldCanvas");
    auto* world = worldRoot->AddComponent<Canvas>();
    world->renderMode = RenderMode::WorldSpace;
    world->worldCamera = camera;
    RectTransform* rt = world->rectTransform();
    // Here the size is in world units: centred on x = 1, the canvas spans -1 to 3 across and -1 to
    // 1 up.
    rt->SetSizeDelta({4, 2});
    rt->SetPosition(Vector3(1, 0, 0));

    // Screen points are made with the same camera that later reads them back, so no pixel values
    // have to be written down.
    const Vector2 centre = RectTransformUtility::WorldToScreenPoint(camera, Vector3(1, 0, 0));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, centre, camera, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // This world point lies within the canvas, 1.5 right of and 0.5 above its centre, which are
    // the local values expected back.
    const Vector2 corner = RectTransformUtility::WorldToScreenPoint(camera, Vector3(2.5f, 0.5f, 0));
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, corner, camera, local));
    EXPECT_NEAR(local.x, 1.5f, 1e-3f);
    EXPECT_NEAR(local.y, 0.5f, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, corner, camera));
    // x = 3.5 is half a unit past the right edge.
    const Vector2 outside = RectTransformUtility::WorldToScreenPoint(camera, Vector3(3.5f, 0, 0));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, outside, camera));
}

TEST_F(RectTransformTest, CopyUnderAnotherParentKeepsItsLayoutValues) {
    RectTransform* list = MakeRect("List", canvasRect(), {400, 400});
    list->SetPivot({0, 1});
    RectTransform* templates = MakeRect("Templates", canvasRect(), {100, 100}, {300, 300});
    // Anchored to its parent's top-left corner. The two parents differ in size and pivot, so
    // keeping the anchored position on the copy is not the same as keeping its local position.
    RectTransform* item = MakeRect("Item", templates, {50, 50}, {10, -20}, {0, 1});
    item->SetPivot({0, 1});
    GameObject* copy = Instantiate(item->gameObject(), list);
    auto* rt = copy->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(10, -20));
    // Placed at once, without waiting for the canvas's next layout pass.
    auto listCorners = list->GetWorldCorners();
    // Corner 1 is the top-left. The offset is added without scaling, so this relies on a canvas
    // scale of 1.
    ExpectNear(rt->GetWorldCorners()[1], {listCorners[1].x + 10, listCorners[1].y - 20});
}

TEST_F(RectTransformTest, MovingTheTransformUpdatesTheAnchoredPosition) {
    RectTransform* box = MakeRect("Box", canvasRect(), {100, 100}, {10, 20});
    box->SetLocalPosition(Vector3(50, 60, 0));  // what a position tween does
    EXPECT_EQ(box->anchoredPosition(), Vector2(50, 60));
    // The update must not put the box back at its earlier anchored position of (10, 20).
    canvas->UpdateCanvas();
    EXPECT_EQ(box->localPosition(), Vector3(50, 60, 0));
}

}  // namespace
}  // namespace engine::testing
