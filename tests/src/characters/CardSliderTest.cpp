/*
 * Checks a card carousel, CardSlider, together with the parts that steer it: card toggles,
 * previous and next buttons, an index slider and the drag area of a ScrollControl. The fixture
 * builds an empty carousel; a test adds cards and runs a Step so that the slider takes them in
 * before anything is selected. Selecting a card reorders the children of content so that the
 * chosen one comes last, places and scales the others around it, and reports it through
 * onCardChange, which the fixture collects in announced. Drags add up to a value in card units
 * that ScrollControl turns into a change of index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "src/characters/CardSlider.h"
#include "src/characters/ScrollControl.h"
#include "src/characters/ToggleCard.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using varnel::UI::CardSlider;
using varnel::UI::ScrollControl;
using varnel::UI::ToggleCard;

// A carousel on an overlay canvas the size of the screen: cards named by their logical index,
// created last card first as the creator makes them, each a toggle of one group with a ToggleCard,
// and a drag area 600 x 300 pixels at the screen's centre. Input is fed through the frame's input
// step as a backend would.
class CardSliderTest : public testing_support::EngineTest {
protected:
    CardSliderTest() {
        engine::Screen::Reset();
        app().AddSystem(engine::FramePhase::Input, [] { Input::BeginFrame(1.0f / 60.0f); });
        Input::Reset();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        carouselObject = GameObject::Create("Carousel", canvas->transform());
        carouselObject->AddComponent<RectTransform>();
        slider = carouselObject->AddComponent<CardSlider>();
        content = GameObject::Create("content", carouselObject->transform())->AddComponent<RectTransform>();
        group = content->gameObject()->AddComponent<engine::ToggleGroup>();
        slider->content = content;
        area = GameObject::Create("area", canvas->transform())->AddComponent<RectTransform>();
        area->SetSizeDelta({600, 300});
        scroll = area->gameObject()->AddComponent<ScrollControl>();
        scroll->cardSlider = slider;
        // Records the name, which is the card's logical index as text, so the tests can check the
        // number and order of announcements as well as the final card.
        slider->onCardChange.AddListener([this](Transform* card) { announced.push_back(card ? card->gameObject()->name : "?"); });
    }
    ~CardSliderTest() override {
        Input::Reset();
        engine::Screen::Reset();
    }

    // Call Step afterwards so that the slider picks up the new cards. Creating them from n - 1
    // down to 0 makes card 0 the last child, the place of the selected card.
    void AddCards(int n) {
        for (int i = n - 1; i >= 0; --i) {
            GameObject* card = GameObject::Create(std::to_string(i), content);
            card->AddComponent<RectTransform>()->SetSizeDelta({150, 150});
            auto* toggle = card->AddComponent<engine::Toggle>();
            toggle->SetGroup(group);
            // Card 0 starts on to match the initial selection, and without notifying, so that
            // adding cards announces nothing.
            if (i == 0) toggle->SetIsOnWithoutNotify(true);
            card->AddComponent<ToggleCard>();
        }
    }
    Transform* Card(int logical) const { return content->Find(std::to_string(logical)); }
    // Names have to be plain numbers, as std::stoi throws on anything else.
    int Logical(int childPosition) const { return std::stoi(content->GetChild(childPosition)->gameObject()->name); }
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int i = 0; i < content->childCount(); ++i) order.push_back(Logical(i));
        return order;
    }

    // The pointer pressed at from, moved by each step (one frame each) and released.
    void Drag(Vector2 from, const std::vector<float>& steps, bool release = true) {
        Input::InjectMouseMove(from);
        Input::InjectMouseButton(0, Input::ButtonState::Down);
        Step();
        Vector2 at = from;
        for (float dx : steps) {
            at.x += dx;
            Input::InjectMouseMove(at);
            Step();
        }
        if (!release) return;
        Input::InjectMouseButton(0, Input::ButtonState::Up);
        Step();
    }
    // Half of 1080 x 1920. The drag area therefore spans x from 240 to 840 and y from 810 to 1110.
    Vector2 AreaCentre() const { return {540, 960}; }

    GameObject* carouselObject = nullptr;
    CardSlider* slider = nullptr;
    RectTransform* content = nullptr;
    engine::ToggleGroup* group = nullptr;
    RectTransform* area = nullptr;
    ScrollControl* scroll = nullptr;
    std::vector<std::string> announced;
};

TEST_F(CardSliderTest, FiveCardsLaidOutAroundTheThirdAtOnce) {
    AddCards(5);
    Step();
    EXPECT_EQ(Order(), (std::vector<int>{4, 3, 2, 1, 0})) << "card 0 is the last child at the start";
    slider->SetCardIndex(2, false);
    // Children from back to front: the right side from the outside in (4, 3), then the left side
    // likewise (0, 1), then the selected card. Later siblings are drawn on top, so nearer cards
    // cover farther ones.
    EXPECT_EQ(Order(), (std::vector<int>{4, 3, 0, 1, 2}));
    struct Expected {
        int position;
        float x;
        float scale;
    };
    // Each card away from the middle is scaled by another 0.8, and its distance from the previous
    // one is 200 times its own scale: 200 * 0.8 = 160, then 160 + 200 * 0.64 = 288.
    for (const Expected& e : {Expected{4, 0, 1}, Expected{3, -160, 0.8f}, Expected{2, -288, 0.64f},
                              Expected{1, 160, 0.8f}, Expected{0, 288, 0.64f}}) {
        const Transform* card = content->GetChild(e.position);
        EXPECT_NEAR(card->localPosition().x, e.x, 1e-3f) << "child " << e.position;
        EXPECT_EQ(card->localPosition().y, 0.0f);
        EXPECT_NEAR(card->localScale().x, e.scale, 1e-5f) << "child " << e.position;
        EXPECT_NEAR(card->localScale().y, e.scale, 1e-5f);
    }
    EXPECT_EQ(slider->indexLeft, 2);
    EXPECT_EQ(slider->indexRight, 1);
    EXPECT_EQ(announced, (std::vector<std::string>{"2"}));
    EXPECT_TRUE(Card(2)->gameObject()->GetComponent<engine::Toggle>()->isOn()) << "the announced card turns on";
}

TEST_F(CardSliderTest, ScalesStopAtTheSmallestSize) {
    AddCards(14);
    Step();
    // Card 0 is selected, so the other 13 lie to its right. 0.8^10 is about 0.107 and 0.8^11 about
    // 0.086, so the limit holds from the eleventh card on. The two outermost cards are then 200 *
    // 0.1 = 20 apart.
    slider->minSizePrevious = 0.1f;
    slider->Sort();
    // 0.8^11 is below 0.1, so the farthest cards keep 0.1 and keep the same spacing.
    const Transform* farthest = content->GetChild(0);
    const Transform* next = content->GetChild(1);
    EXPECT_FLOAT_EQ(farthest->localScale().x, 0.1f);
    EXPECT_FLOAT_EQ(next->localScale().x, 0.1f);
    EXPECT_NEAR(farthest->localPosition().x - next->localPosition().x, 20.0f, 1e-3f);
}

TEST_F(CardSliderTest, IndicesOutsideTheCardsDoNothingAndTheSameIndexAnnouncesAgain) {
    AddCards(5);
    Step();
    slider->SetCardIndex(1, false);
    announced.clear();
    const std::vector<int> before = Order();
    for (int bad : {-1, 5}) {
        // Asks for an animation on purpose, so that isAnim staying false shows that the index was
        // refused before anything started.
        slider->SetCardIndex(bad, true);
        EXPECT_EQ(Order(), before);
        EXPECT_EQ(slider->indexCard, 1);
    }
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(slider->isAnim);

    // Pushes a card out of place to show that choosing the current index again still runs the
    // layout. Child 0 is card 4, three places right of card 1, hence the three distances added up
    // below.
    content->GetChild(0)->SetLocalPosition({999, 0, 0});
    slider->SetCardIndex(1, false);
    EXPECT_EQ(Order(), before);
    EXPECT_NEAR(content->GetChild(0)->localPosition().x, 160 + 128 + 102.4f, 1e-3f) << "re-laid";
    EXPECT_EQ(announced, (std::vector<std::string>{"1"}));
}

TEST_F(CardSliderTest, TappingTheCardTwoToTheRightAnimatesThereAndTappingTheSelectedDoesNothing) {
    AddCards(5);
    Step();
    slider->SetCardIndex(1, false);
    announced.clear();
    // Turning the toggle on stands in for a tap: ToggleCard passes it on to the slider. Index,
    // child order and announcement change at once, and just the positions lag behind.
    Card(3)->gameObject()->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(slider->indexCard, 3);
    EXPECT_TRUE(slider->isAnim);
    EXPECT_EQ(Logical(4), 3);
    EXPECT_EQ(announced, (std::vector<std::string>{"3"}));
    // The cards are still where they were and glide to their places over 1 / speed seconds.
    EXPECT_NEAR(Card(3)->localPosition().x, 288, 1e-3f);
    StepSeconds(0.1f);
    EXPECT_GT(Card(3)->localPosition().x, 1.0f);
    EXPECT_LT(Card(3)->localPosition().x, 287.0f);
    StepSeconds(1.0f);
    EXPECT_FALSE(slider->isAnim);
    EXPECT_EQ(Card(3)->localPosition().x, 0.0f);
    EXPECT_NEAR(Card(1)->localPosition().x, -288, 1e-3f);

    announced.clear();
    // Neither the card already selected nor a transform that is not one of the cards may change
    // the index, announce or start an animation.
    slider->OpenCard(Card(3));
    slider->OpenCard(GameObject::Create("Stranger")->transform());
    EXPECT_EQ(slider->indexCard, 3);
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(slider->isAnim);
}

TEST_F(CardSliderTest, PreviousOnTheFirstAndNextOnTheLastDoNothing) {
    auto* previous = GameObject::Create("previous")->AddComponent<engine::Button>();
    auto* next = GameObject::Create("next")->AddComponent<engine::Button>();
    // The buttons are assigned before the first Step, ahead of the slider's own start.
    slider->buttonPrevious = previous;
    slider->buttonNext = next;
    AddCards(3);
    Step();
    previous->onClick.Invoke();
    EXPECT_EQ(slider->indexCard, 0);
    EXPECT_TRUE(announced.empty());
    next->onClick.Invoke();
    next->onClick.Invoke();
    EXPECT_EQ(slider->indexCard, 2);
    announced.clear();
    next->onClick.Invoke();
    EXPECT_EQ(slider->indexCard, 2);
    EXPECT_TRUE(announced.empty());
    previous->onClick.Invoke();
    EXPECT_EQ(slider->indexCard, 1);
}

TEST_F(CardSliderTest, TheSliderFollowsTheSelectionAndSelectsWhenMoved) {
    GameObject* sliderObject = GameObject::Create("indexSlider");
    sliderObject->AddComponent<RectTransform>();
    auto* control = sliderObject->AddComponent<engine::Slider>();
    slider->slider = control;
    AddCards(4);
    Step();
    EXPECT_TRUE(control->wholeNumbers());
    // Four cards give the indices 0 to 3, so the maximum is the count less one.
    EXPECT_EQ(control->maxValue(), 3.0f);
    slider->SetCardIndex(2, false);
    EXPECT_EQ(control->value(), 2.0f);
    // The slider's own listener re-enters with the same index, so the card is announced twice.
    EXPECT_EQ(announced, (std::vector<std::string>{"2", "2"}));
    announced.clear();
    // Here the change starts at the control, which already holds 1 when the selection writes it
    // back. An unchanged value raises no event, so there is one announcement and no endless loop.
    control->SetValue(1.0f);
    EXPECT_EQ(slider->indexCard, 1);
    EXPECT_EQ(Logical(3), 1);
    EXPECT_EQ(announced, (std::vector<std::string>{"1"}));
}

TEST_F(CardSliderTest, ClampModeSnapsOnReleaseByAtMostOneCard) {
    AddCards(5);
    Step();
    scroll->clamp = true;
    struct Case {
        float dragPixels;  // positive: to the right
        int expected;
    };
    // 100 pixels are one card unit on a 1080-pixel screen; a drag right lowers the value.
    const Case cases[] = {{30, 2}, {-70, 3}, {-120, 4}, {0, 3}, {-400, 4}};
    for (const Case& c : cases) {
        // Puts the selection back to 3, as the previous case may have moved it.
        slider->SetCardIndex(3, false);
        Drag(AreaCentre(), {c.dragPixels});
        EXPECT_EQ(slider->indexCard, c.expected) << "drag " << c.dragPixels;
        EXPECT_EQ(scroll->value, 0.0f);
        EXPECT_FALSE(scroll->isControl());
    }
    slider->SetCardIndex(4, false);
    Drag(AreaCentre(), {-150});
    EXPECT_EQ(slider->indexCard, 4) << "past the last card the target equals the count and is ignored";
}

TEST_F(CardSliderTest, AHundredPixelsOnA1080PixelScreenIsOneUnit) {
    AddCards(5);
    Step();
    Drag(AreaCentre(), {-40, -60}, false);
    EXPECT_TRUE(scroll->isControl());
    EXPECT_NEAR(scroll->value, 1.0f, 1e-4f);
    Input::InjectMouseButton(0, Input::ButtonState::Up);
    Step();

    // The same share of the screen's width is one unit on every screen: a drag of a tenth and a
    // bit (100 of 1080 pixels) on a small phone as on a large tablet.
    for (const int width : {540, 1280, 2160}) {
        SCOPED_TRACE(std::to_string(width) + " pixels wide");
        engine::Screen::SetResolution(width, width * 16 / 9);
        // A new ScrollControl is needed for each width, created after the resolution is set, since
        // the check reads the speed it has after its first frame. At 540 pixels it is 0.02 per
        // pixel, so 50 pixels make one unit.
        auto* other = GameObject::Create("other")->AddComponent<ScrollControl>();
        Step();
        EXPECT_NEAR(other->controlSpeed * static_cast<float>(width) * 100.0f / 1080.0f, 1.0f, 1e-5f);
    }
}

TEST_F(CardSliderTest, ALongDragWalksThroughSeveralCards) {
    AddCards(6);
    Step();
    // Left drags raise the value; every time it passes 2 one card is taken and the count restarts.
    Drag(AreaCentre(), {-150, -150, -150, -150, -150, -150}, false);
    EXPECT_EQ(slider->indexCard, 3);
    Input::InjectMouseButton(0, Input::ButtonState::Up);
    Step();
    EXPECT_EQ(slider->indexCard, 3) << "the release does not snap without clamp";
    // Starts further right but still inside the area. Two steps reach -3.0, which takes one card
    // back, from 3 to 2.
    Drag(AreaCentre() + Vector2(200, 0), {150, 150});
    EXPECT_EQ(slider->indexCard, 2);
}

TEST_F(CardSliderTest, APressOutsideTheAreaIsIgnoredUntilTheNextPressInside) {
    AddCards(5);
    Step();
    scroll->clamp = true;
    // y = 200 lies below the area's lower edge at 810, so the press never takes control.
    Drag({540, 200}, {-150});
    EXPECT_EQ(slider->indexCard, 0);
    EXPECT_FALSE(scroll->isControl());
    // A drag that starts inside and leaves the area still counts, up to its release.
    Drag(AreaCentre(), {-200, -400});
    EXPECT_EQ(slider->indexCard, 1);
}

TEST_F(CardSliderTest, InsideRectIncludesTheLowerEdgesOnly) {
    Step();
    Input::InjectMouseMove({240, 810});  // the area's bottom-left corner
    Step();
    EXPECT_TRUE(scroll->InsideRect(area));
    Input::InjectMouseMove({840, 960});  // its right edge
    Step();
    EXPECT_FALSE(scroll->InsideRect(area));
}

TEST_F(CardSliderTest, WithoutCardsLayoutOnlyRecordsTheLength) {
    // A wrong length is planted first, so the 0 below must come from the slider's own count.
    slider->length = 7;
    Step();
    EXPECT_EQ(slider->length, 0);
    // A leftover entry with no card behind it: the list has to be rebuilt from the children, and
    // an animation must not start with nothing to move.
    slider->itemUIs.push_back({});
    slider->SortAnim();
    EXPECT_EQ(slider->length, 0);
    EXPECT_TRUE(slider->itemUIs.empty());
    EXPECT_FALSE(slider->isAnim);
    slider->SetCardIndex(0, true);
    EXPECT_TRUE(announced.empty());
}

TEST_F(CardSliderTest, ACardDestroyedDuringTheAnimationIsSkipped) {
    AddCards(4);
    Step();
    slider->SetCardIndex(2, true);
    // Card 0 goes away while the animation still lists it. The run has to finish for the remaining
    // cards, with the selected one exactly in the middle.
    engine::Destroy(Card(0)->gameObject());
    StepSeconds(1.1f);
    EXPECT_FALSE(slider->isAnim);
    EXPECT_EQ(Card(2)->localPosition().x, 0.0f);
}

TEST_F(CardSliderTest, EventModeWarnsWithoutAGraphicAndSnapsOnPointerUp) {
    AddCards(5);
    Step();
    // The area has no Image, and without a graphic the event system could not hit it, hence the
    // warning. The handlers are called directly below, so the test does not need one.
    scroll->SetupEvent();
    EXPECT_TRUE(log().Contains("Use event in scroll control need image component"));
    engine::PointerEventData data;
    data.position = {500, 960};
    scroll->OnPointerDown(data);
    // 120 pixels to the left would be 1.2 units, but the value stops at 1, and the release then
    // moves from card 0 to card 1.
    data.position = {380, 960};
    scroll->OnDrag(data);
    EXPECT_FLOAT_EQ(scroll->value, 1.0f) << "held within one card";
    scroll->OnPointerUp(data);
    EXPECT_EQ(slider->indexCard, 1);
    // Polling is off in event mode: a drag through the input does nothing.
    Drag(AreaCentre(), {-150});
    EXPECT_EQ(slider->indexCard, 1);
}

}  // namespace
