/*
 * Checks the sizes and positions that layout groups, size fitters and text labels produce, and how
 * often a canvas runs its layout. The tests build a small tree under the fixture's canvas, call
 * UpdateCanvas, then compare rectangles with sums worked out by hand. Results are read in the
 * parent's own coordinates, so the parent's pivot decides where zero lies. The last test keeps one
 * tree through a chain of changes while it watches layoutCount, so its steps depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/RichText.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

using LayoutTest = UiTest;

// The child starts at 10 x 10, unlike the preferred sizes the tests pass in, so a matching size
// afterwards must come from the layout. A flexible weight left at -1 claims no share of spare
// room, as the fixed child in the row test shows.
LayoutElement* Element(RectTransform* parent, float preferredW, float preferredH, float flexW = -1, float flexH = -1) {
    RectTransform* rt = UiTest::MakeRect("Item", parent, {10, 10});
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->preferredWidthValue = preferredW;
    e->preferredHeightValue = preferredH;
    e->flexibleWidthValue = flexW;
    e->flexibleHeightValue = flexH;
    return e;
}

// Corners 0 and 2 are the bottom-left and top-right, enough for a box that is not rotated against
// its parent. The result is measured from the parent's pivot, not from its corner.
Rect LocalRectIn(const RectTransform* child, const RectTransform* parent) {
    auto c = child->GetWorldCorners();
    Vector3 lo = parent->InverseTransformPoint(c[0]);
    Vector3 hi = parent->InverseTransformPoint(c[2]);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndFitterSizesIt) {
    RectTransform* list = MakeRect("List", canvasRect(), {400, 10});
    // With the pivot at the top centre, y is 0 at the top edge and falls going down, while x runs
    // from -200 to 200. The fitter can then change the height without moving the top edge.
    list->SetPivot({0.5f, 1.0f});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the checks below find 10 at the left edge, 30 at the
    // top and 10 + 20 taken off the width.
    group->padding = RectOffset{10, 20, 30, 40};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    RectTransform* a = Element(list, 100, 50)->GetComponent<RectTransform>();
    RectTransform* b = Element(list, 100, 70)->GetComponent<RectTransform>();
    // Neither this child nor the inactive one may take part. Each asks for 500, so counting one by
    // mistake would be plain in the list's height.
    LayoutElement* ignored = Element(list, 100, 500);
    ignored->ignoreLayout = true;
    RectTransform* hidden = Element(list, 100, 500)->GetComponent<RectTransform>();
    hidden->gameObject()->SetActive(false);
    canvas->UpdateCanvas();

    // The fitter replaces the starting height of 10 with 195. There is a single gap of 5, so the
    // two children left out add no spacing either.
    EXPECT_FLOAT_EQ(list->rect().height, 30 + 50 + 5 + 70 + 40);
    const Rect ra = LocalRectIn(a, list);
    const Rect rb = LocalRectIn(b, list);
    // Width forced to the inner width; stacked from the top padding down.
    EXPECT_NEAR(ra.width, 400 - 30, 1e-3f);
    EXPECT_NEAR(ra.xMin(), -200 + 10, 1e-3f);
    EXPECT_NEAR(ra.yMax(), -30, 1e-3f);
    EXPECT_NEAR(ra.height, 50, 1e-3f);
    // The second child starts below the top padding, the first child and one gap: y = -85.
    EXPECT_NEAR(rb.yMax(), -30 - 50 - 5, 1e-3f);
    EXPECT_NEAR(rb.height, 70, 1e-3f);
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomByFlexibleWeight) {
    RectTransform* row = MakeRect("Row", canvasRect(), {1000, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With forced expansion off, spare width goes by flexible weight alone, which is what lets the
    // first child stay at 200.
    group->childForceExpandWidth = false;
    group->spacing = 10;
    RectTransform* fixed = Element(row, 200, 100)->GetComponent<RectTransform>();
    RectTransform* one = Element(row, 100, 100, 1)->GetComponent<RectTransform>();
    RectTransform* three = Element(row, 100, 100, 3)->GetComponent<RectTransform>();
    canvas->UpdateCanvas();
    // Spare room: 1000 - (200 + 100 + 100 + 2 * 10) = 580, split 1:3.
    EXPECT_NEAR(fixed->rect().width, 200, 1e-3f);
    // One weight unit is 580 / 4 = 145, added on top of the preferred 100; the last child gets
    // three units, 435. The three widths and two gaps then add up to 1000, so the row ends at its
    // right edge, 500 from its centre.
    EXPECT_NEAR(one->rect().width, 100 + 145, 1e-3f);
    EXPECT_NEAR(three->rect().width, 100 + 435, 1e-3f);
    EXPECT_NEAR(LocalRectIn(three, row).xMax(), 500, 1e-3f);

    // Without enough room children shrink from preferred towards minimum.
    row->SetSizeDelta({200, 100});
    canvas->UpdateCanvas();
    // (Minimum sizes are 0 here: each child gets the same fraction of its preferred size.)
    EXPECT_NEAR(fixed->rect().width + one->rect().width + three->rect().width + 20, 200, 1e-3f);
    // The gaps are not squeezed: 200 - 20 leaves 180 for a preferred total of 400, a factor of
    // 0.45, so this child comes to 90.
    EXPECT_NEAR(fixed->rect().width, 200 * (180.0f / 400.0f), 1e-3f);
}

TEST_F(LayoutTest, ChildAlignmentPlacesUncontrolledChildren) {
    RectTransform* row = MakeRect("Row", canvasRect(), {1000, 300});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control and expansion off on both axes the group may move its children but not resize
    // them. The box has no LayoutElement and is still placed.
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::LowerRight;
    RectTransform* box = MakeRect("Box", row, {100, 50});
    canvas->UpdateCanvas();
    const Rect r = LocalRectIn(box, row);
    // The row reaches 500 and 150 from its centre, so a box in the lower right corner has its
    // right edge at 500 and its bottom at -150.
    EXPECT_NEAR(r.xMax(), 500, 1e-3f);
    EXPECT_NEAR(r.yMin(), -150, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);  // size left alone
}

TEST_F(LayoutTest, LabelReportsItsTextSizeToTheLayout) {
    RectTransform* rt = MakeRect("Label", canvasRect(), {100, 10});
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = "<b>Hello</b> there";
    label->fontSize = 40;
    auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    canvas->UpdateCanvas();
    // The base size must equal the label's fontSize, or the width measured here would belong to
    // other text. Measuring the parsed text keeps the bold tags out of the width while their style
    // still counts.
    RichText::Style base;
    base.size = 40;
    const float width = TextLayout::MeasureWidth(RichText::Parse(label->text, base), *Font::Default());
    EXPECT_NEAR(rt->rect().width, width, 1e-3f);
    EXPECT_NEAR(rt->rect().height, Font::Default()->LineHeight(40), 1e-3f);

    // With only the height fitted, wrapping in a narrow width makes it taller.
    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    // At 0.6 of the one-line width the two words no longer fit side by side, so the text breaks
    // once and the fitted height becomes two lines.
    rt->SetSizeDelta({width * 0.6f, 10});
    canvas->UpdateCanvas();
    EXPECT_NEAR(rt->rect().height, 2 * Font::Default()->LineHeight(40), 1e-3f);
}

TEST_F(LayoutTest, GridFillsRowsWithFixedColumns) {
    RectTransform* grid = MakeRect("Grid", canvasRect(), {500, 500});
    grid->SetPivot({0, 1});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 80};
    layout->spacing = {10, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The cells start at 1 x 1, so a width of 100 later on can come from cellSize alone.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", grid, {1, 1}));
    canvas->UpdateCanvas();
    // Index 4 with three columns is row 1, column 1, counting from 0. Its left edge is 100 + 10 =
    // 110 and its top is -(80 + 20) = -100, measured from the grid's top-left pivot. Two rows and
    // one gap make the preferred height 2 * 80 + 20 = 180.
    const Rect fifth = LocalRectIn(cells[4], grid);
    EXPECT_NEAR(fifth.xMin(), 110, 1e-3f);
    EXPECT_NEAR(fifth.yMax(), -100, 1e-3f);
    EXPECT_NEAR(fifth.width, 100, 1e-3f);
    EXPECT_NEAR(layout->preferredHeight(), 180, 1e-3f);
}

// A settled tree is laid out again only after a change that can move something, once however
// often it is read, and the new layout shows the change.
TEST_F(LayoutTest, TheTreeIsLaidOutOnlyAfterAChangeAndOnceAfterIt) {
    RectTransform* list = MakeRect("List", canvasRect(), {400, 10});
    list->SetPivot({0.5f, 1.0f});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutElement* first = Element(list, 100, 50);
    LayoutElement* second = Element(list, 100, 70);
    RectTransform* labelRect = MakeRect("Label", list, {400, 10});
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->text = "one line";
    label->fontSize = 30;
    RectTransform* loose = MakeRect("Loose", canvasRect(), {50, 50});
    // An object without a rectangle inside the tree; what is below it still takes part.
    GameObject* plain = GameObject::Create("Plain", canvasRect());
    // This first pass settles the new tree, so the counts taken in the loop start from a state
    // with nothing pending.
    canvas->UpdateCanvas();
    const float labelHeight = labelRect->rect().height;
    ASSERT_GT(labelHeight, 0.0f);
    ASSERT_FLOAT_EQ(list->rect().height, 50 + 70 + labelHeight);

    struct Case {
        const char* change;
        std::function<void()> apply;
        // A function rather than a number, because the label's height changes during the run and
        // has to be read after the new layout.
        std::function<float()> expectedHeight;  // the list's height after it
    };
    // The cases build on each other and cannot be reordered. Spacing of 10 counts once between
    // neighbours, so three rows add 20 and four add 30. Ignoring layout removes a row together
    // with its gap (70 + label + 10), whereas disabling the LayoutElement leaves the row in place
    // with no height and keeps its gap (70 + label + 20).
    const std::vector<Case> cases = {
        {"an element's preferred height", [&] { first->preferredHeightValue = 80; }, [&] { return 80 + 70 + labelHeight; }},
        {"a group's spacing", [&] { group->spacing = 10; }, [&] { return 80 + 70 + labelHeight + 20; }},
        {"a child deactivated", [&] { second->gameObject()->SetActive(false); }, [&] { return 80 + labelHeight + 10; }},
        {"a child activated", [&] { second->gameObject()->SetActive(true); }, [&] { return 80 + 70 + labelHeight + 20; }},
        {"an element ignoring layout", [&] { first->ignoreLayout = true; }, [&] { return 70 + labelHeight + 10; }},
        {"an element disabled", [&] { first->ignoreLayout = false; first->SetEnabled(false); },
         [&] { return 70 + labelHeight + 20; }},
        {"an element enabled", [&] { first->SetEnabled(true); }, [&] { return 80 + 70 + labelHeight + 20; }},
        {"a label's text", [&] { label->text = "one line\nand a second one"; },
         [&] { return 80 + 70 + labelRect->rect().height + 20; }},
        {"a child added", [&] { Element(list, 100, 30); }, [&] { return 80 + 70 + labelRect->rect().height + 30 + 30; }},
        {"a child destroyed", [&] { Destroy(second->gameObject()); }, [&] { return 80 + labelRect->rect().height + 30 + 20; }},
        {"a plain object's child added",
         [&] { MakeRect("Inner", plain->transform(), {10, 10})->gameObject()->AddComponent<LayoutElement>(); },
         [&] { return 80 + labelRect->rect().height + 30 + 20; }},
        {"the list's width", [&] { list->SetSizeDelta({200, list->sizeDelta().y}); },
         [&] { return 80 + labelRect->rect().height + 30 + 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read before the change is applied, so a layout run by the change itself would count
        // towards the one allowed.
        const std::uint64_t before = canvas->layoutCount();
        c.apply();
        canvas->UpdateCanvas();
        EXPECT_EQ(canvas->layoutCount(), before + 1);
        EXPECT_NEAR(list->rect().height, c.expectedHeight(), 1e-3f);
        // Settled: reading it again, raycasting and drawing lay nothing out.
        canvas->UpdateCanvas();
        events->RaycastAll({10, 10});
        canvas->BuildDrawList();
        EXPECT_EQ(canvas->layoutCount(), before + 1);
    }
    EXPECT_GT(labelRect->rect().height, labelHeight) << "the longer text wraps onto more lines";

    // An interface object under a plain object is destroyed and freed: the tree forgets it first
    // (a rebuild after the frame must not reach it; the sanitizer build would see it).
    Destroy(plain->transform()->GetChild(0)->gameObject());
    Step();
    // Changing a height forces a new pass over the tree now that the object is gone. Three rows
    // remain, of 60, the label and 30, with two gaps.
    first->preferredHeightValue = 60;
    canvas->UpdateCanvas();
    EXPECT_NEAR(list->rect().height, 60 + labelRect->rect().height + 30 + 20, 1e-3f);

    // Moving an object, or changing what no layout reads, lays nothing out.
    const std::uint64_t settled = canvas->layoutCount();
    // Both moves alter a position and no size, so they should not add to the count.
    loose->SetAnchoredPosition({100, 0});
    list->SetAnchoredPosition({0, -20});
    loose->gameObject()->AddComponent<Text>();
    canvas->UpdateCanvas();
    // Counted again after the component was added, so the next check covers the text change alone.
    // The loose label sits directly under the canvas with no group or fitter to read its size.
    const std::uint64_t afterLooseLabel = canvas->layoutCount();
    loose->GetComponent<Text>()->text = "no group reads this label";
    canvas->UpdateCanvas();
    EXPECT_EQ(canvas->layoutCount(), afterLooseLabel);
    EXPECT_LE(afterLooseLabel, settled + 1) << "a new component is one change";
}

}  // namespace
}  // namespace engine::testing
