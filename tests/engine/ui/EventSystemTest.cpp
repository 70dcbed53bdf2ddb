/*
 * Tests how a pointer press finds its target among overlapping graphics and what the Button that
 * receives it then does. Each test builds its controls under the fixture's canvas, aims at a
 * screen point taken from a rectangle's centre, and sends events through the shared event system,
 * either directly or by way of Input. Results are read from click counters, the tint of the
 * graphic and the built draw list, so hit order and draw order are both checked. The pointer
 * offsets are in screen pixels, while sizes and positions are in layout units.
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

using EventSystemTest = UiTest;

// The counter is captured by reference, so it must outlive every click the button can still
// receive. The Image is made first because it is the graphic the pointer hits and the one the
// button tints.
Button* MakeButton(const char* name, Transform* parent, Vector2 size, Vector2 position, int& clicks) {
    Image* image = UiTest::MakeImage(name, parent, size, position);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

// Back spans -150 to 150 around the canvas centre and Front spans -50 to 150, so an offset of 60
// lies in both. Subtracting 200 gives -140, which lies in Back alone.
TEST_F(EventSystemTest, ClickReachesOnlyTheTopmostOfOverlappingButtons) {
    int backClicks = 0;
    int frontClicks = 0;
    Button* back = MakeButton("Back", canvasRect(), {300, 300}, {0, 0}, backClicks);
    MakeButton("Front", canvasRect(), {200, 200}, {50, 0}, frontClicks);  // later sibling = on top
    const Vector2 overlap = ScreenCentre(back->gameObject()->GetComponent<RectTransform>()) + Vector2(60, 0);

    events->Click(overlap);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    // Only the back button is under this point.
    events->Click(overlap - Vector2(200, 0));
    EXPECT_EQ(backClicks, 1);

    // Reordering the siblings puts the back button on top.
    back->transform()->SetAsLastSibling();
    // The same point now goes to the other button with no layout pass asked for in between, so the
    // hit order must follow the current sibling order.
    events->Click(overlap);
    EXPECT_EQ(backClicks, 2);
    EXPECT_EQ(frontClicks, 1);
}

// Both buttons have the same size and place, so Back can receive a click only if something takes
// Front out of the hit test.
TEST_F(EventSystemTest, InactiveDisabledAndNonTargetGraphicsLetClicksThrough) {
    int backClicks = 0;
    int frontClicks = 0;
    Button* back = MakeButton("Back", canvasRect(), {300, 300}, {}, backClicks);
    Button* front = MakeButton("Front", canvasRect(), {300, 300}, {}, frontClicks);
    const Vector2 centre = ScreenCentre(back->gameObject()->GetComponent<RectTransform>());
    Image* frontImage = front->GetComponent<Image>();

    // Each entry switches one way of blocking on or off. The off call matters: it restores Front,
    // so the next entry is tested alone and the last click can reach Front again.
    const std::vector<std::function<void(bool)>> blockers = {
        [&](bool on) { front->gameObject()->SetActive(!on); },
        [&](bool on) { frontImage->SetEnabled(!on); },
        [&](bool on) { frontImage->raycastTarget = !on; },
        [&](bool on) {
            auto* group = front->GetComponent<CanvasGroup>();
            // Added on the first call only; the call that switches the blocker off finds the same
            // group and turns blocking back on.
            if (!group) group = front->gameObject()->AddComponent<CanvasGroup>();
            group->blocksRaycasts = !on;
        },
    };
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        blockers[i](true);
        events->Click(centre);
        blockers[i](false);
        // Each pass adds exactly one click to Back, so the total after entry i is i + 1: entry 0
        // gives 1 and entry 3 gives 4.
        EXPECT_EQ(backClicks, static_cast<int>(i) + 1) << "blocker " << i;
    }
    EXPECT_EQ(frontClicks, 0);
    events->Click(centre);
    EXPECT_EQ(frontClicks, 1);
}

// The label covers the whole button and is its child, so it is the graphic under the pointer. It
// handles no clicks, and the event has to climb to the parent that does.
TEST_F(EventSystemTest, ClickOnALabelBubblesToTheButtonAndDragIsNoClick) {
    int clicks = 0;
    Button* button = MakeButton("Button", canvasRect(), {300, 100}, {}, clicks);
    auto* labelRect = MakeRect("Label", button->transform(), {300, 100});
    labelRect->gameObject()->AddComponent<Text>()->text = "Press";
    const Vector2 centre = ScreenCentre(labelRect);

    events->Click(centre);
    EXPECT_EQ(clicks, 1);

    // A press that moved beyond the drag threshold and came back is not a click, as long as
    // something handles the drag (here a drag handler on the parent).
    struct DragCatcher : Cloneable<DragCatcher>, IDragHandler {
        int drags = 0;
        void OnDrag(PointerEventData&) override { ++drags; }
    };
    // The canvas is an ancestor of the button, so the drag finds this handler by climbing from the
    // label through the button.
    auto* catcher = canvas->gameObject()->AddComponent<DragCatcher>();
    events->PointerDown(0, centre);
    events->PointerMove(0, centre + Vector2(0, 40));
    // The release is at the very point of the press, so only the 40 pixel detour in between can be
    // what cancels the click.
    events->PointerUp(0, centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(catcher->drags, 1);

    // Not interactable: no click.
    button->interactable = false;
    events->Click(centre);
    EXPECT_EQ(clicks, 1);
}

// The tint is held apart from the image's own colour, and the two are multiplied when the quad is
// built. Changing the state of the button therefore leaves image->color as it was set.
TEST_F(EventSystemTest, PressTintsTheTargetGraphic) {
    int clicks = 0;
    Button* button = MakeButton("Button", canvasRect(), {100, 100}, {}, clicks);
    Image* image = button->GetComponent<Image>();
    const Vector2 centre = ScreenCentre(button->gameObject()->GetComponent<RectTransform>());
    events->PointerDown(0, centre);
    EXPECT_EQ(image->tint(), button->colors.pressedColor);
    UIDrawList list = canvas->BuildDrawList();
    // A lone image without a label makes one quad, so index 0 must be the button.
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].color, image->color * button->colors.pressedColor);
    events->PointerUp(0, centre);
    EXPECT_NE(image->tint(), button->colors.pressedColor);
}

// The other tests call the event system directly; here the mouse state travels from Input through
// the frame step. Input is shared by the whole program, so it is reset before use and again at the
// end to keep a held button or position out of later tests.
TEST_F(EventSystemTest, PointerFromInputDrivesClicksDuringTheFrame) {
    events->readInput = true;
    Input::Reset();
    int clicks = 0;
    Button* button = MakeButton("Button", canvasRect(), {200, 200}, {}, clicks);
    const Vector2 centre = ScreenCentre(button->gameObject()->GetComponent<RectTransform>());
    Input::InjectMouseMove(centre);
    Input::InjectMouseButton(0, engine::Input::ButtonState::Down);
    // Injected state is made current by BeginFrame, so it has to come after the injections and
    // before the step that reads them.
    Input::BeginFrame();
    Step();
    EXPECT_TRUE(button->IsPressed());
    // The release gets a frame of its own, so the press is seen and IsPressed can be checked
    // before the click is completed.
    Input::InjectMouseButton(0, engine::Input::ButtonState::Up);
    Input::BeginFrame();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Input::Reset();
}

// Sorting order has to outrank creation order: the popup is made first, and its order of 10 alone
// puts it above the fixture's canvas.
TEST_F(EventSystemTest, HigherSortingOrderCanvasIsOnTop) {
    int lowerClicks = 0;
    int upperClicks = 0;
    GameObject* popupRoot = GameObject::Create("Popup");
    auto* popup = popupRoot->AddComponent<Canvas>();
    popup->sortingOrder = 10;
    Button* upper = MakeButton("Upper", popup->rectTransform(), {200, 200}, {}, upperClicks);
    // Made later and later in the hierarchy, but on the lower canvas.
    MakeButton("Lower", canvasRect(), {200, 200}, {}, lowerClicks);
    const Vector2 centre = ScreenCentre(upper->gameObject()->GetComponent<RectTransform>());
    events->Click(centre);
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 0);
    UIDrawList list;
    Canvas::BuildAllDrawLists(list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads.back().owner, upper->gameObject());  // drawn last, on top
}

// The template spans -400 to -200 and the moved copy 200 to 400, so a click on the copy cannot
// land on the template. If the copy had kept the template's listener, clicks would rise as well,
// since that listener holds a reference to it.
TEST_F(EventSystemTest, InstantiatedControlsPointIntoTheirCopy) {
    int clicks = 0;
    Button* original = MakeButton("Template", canvasRect(), {200, 200}, {-300, 0}, clicks);
    GameObject* copy = Instantiate(original->gameObject(), canvasRect());
    auto* copyRect = copy->GetComponent<RectTransform>();
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->sizeDelta(), Vector2(200, 200));
    copyRect->SetAnchoredPosition({300, 0});
    auto* copyButton = copy->GetComponent<Button>();
    // A reference to a component inside the copied hierarchy must be redirected to its counterpart
    // in the copy; otherwise pressing the copy would tint the template.
    EXPECT_EQ(copyButton->targetGraphic.get(), copy->GetComponent<Image>());
    int copyClicks = 0;
    copyButton->onClick.AddListener([&] { ++copyClicks; });  // run-time listeners are not copied
    events->Click(ScreenCentre(copyRect));
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace engine::testing
