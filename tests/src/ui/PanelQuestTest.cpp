/*
 * Runs the quest dialog from question to answer: PanelQuest fills in the texts and buttons,
 * PanelScale animates the panel, and presses arrive through the event system at the buttons' real
 * positions. SetNewQuest returns the event that the caller adds its listener to, so each test
 * asks, listens, steps time until the panel has grown, and then presses. Opening and closing take
 * time, so checks made straight after a call see the start of the animation and later ones its
 * end.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/device/Haptics.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vector2;
using engine::Vector3;
using Scripts::UI::PanelQuest;
using Scripts::UI::PanelScale;

// The RectTransform is added before anything else on the object; Centre later casts the object's
// transform to that type, so what a test presses has to be built through here.
RectTransform* MakeRect(const char* name, engine::Transform* parent, Vector2 size, Vector2 position = {}) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Button* MakeButton(const char* name, engine::Transform* parent, Vector2 position) {
    RectTransform* rect = MakeRect(name, parent, {300, 120}, position);
    rect->gameObject()->AddComponent<engine::Image>();
    return rect->gameObject()->AddComponent<Button>();
}

// A dialog as the game scene authors it, clicked through a real event system.
class PanelQuestTest : public testing_support::EngineTest {
protected:
    PanelQuestTest() {
        engine::Screen::Reset();
        platform::device::Haptics::SetCurrent(&haptics);
        // The scope lasts until the constructor returns, so the whole scene, including the
        // references given to quest at the end, is put together inside it.
        engine::BuildScope scope;
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // Real input is not read, so the only clicks are those the tests send through Press.
        events->readInput = false;

        RectTransform* panelRect = MakeRect("panelQuest", canvasObject->transform(), {900, 600});
        dialog = panelRect->gameObject()->AddComponent<PanelScale>();
        dialog->rectUI = panelRect;
        panelRect->gameObject()->AddComponent<engine::Image>();
        content = MakeRect("contentText", panelRect, {800, 300}, {0, 100})->gameObject()->AddComponent<Text>();
        ok = MakeButton("btnOk", panelRect, {150, -200});
        okLabel = MakeRect("Text", ok->transform(), {300, 120})->gameObject()->AddComponent<Text>();
        cancel = MakeButton("BtnCancel", panelRect, {-150, -200});

        quest = GameObject::Create("PanelQuest")->AddComponent<PanelQuest>();
        quest->panelQuest = dialog;
        quest->contentText = content;
        quest->okText = okLabel;
        quest->btnOk = ok;
        quest->BtnCancel = cancel;
    }
    ~PanelQuestTest() override {
        // The haptics object is a member of this fixture, so the global pointer to it must be
        // cleared before the member is destroyed.
        platform::device::Haptics::SetCurrent(nullptr);
        engine::Screen::Reset();
    }

    static Vector2 Centre(const engine::Component* c) {
        // Layout is brought up to date first, so that the corners match the panel's present scale.
        // Corners 0 and 2 lie diagonally opposite, and their average is the middle: x values of
        // 100 and 400 give 250.
        engine::Canvas::UpdateAll();
        auto corners = static_cast<RectTransform*>(c->transform())->GetWorldCorners();
        return Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    }
    // The position is worked out anew for each press, so it follows a button that moves while the
    // dialog grows or shrinks.
    void Press(const Button* button) { events->Click(Centre(button)); }
    bool DialogShown() const { return dialog->gameObject()->activeSelf(); }

    testing_support::CountingHaptics haptics;
    engine::EventSystem* events = nullptr;
    PanelScale* dialog = nullptr;
    Text* content = nullptr;
    Text* okLabel = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    PanelQuest* quest = nullptr;
};

TEST_F(PanelQuestTest, ANoticeShowsOnlyTheConfirmButtonWhichClosesItAndRaisesTheEvent) {
    EXPECT_EQ(PanelQuest::instance.get(), quest);
    EXPECT_FALSE(DialogShown()) << "the game starts with no dialog";
    Step();

    int confirmed = 0;
    quest->SetNewQuest("Not enough <b>coins</b>", false, "OK").AddListener([&] { ++confirmed; });
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(content->text, "Not enough <b>coins</b>");
    EXPECT_EQ(okLabel->text, "OK");
    EXPECT_FALSE(cancel->gameObject()->activeSelf());
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::zero) << "it pops up from nothing";
    // Showing the dialog gives the first light tap, and confirming it below gives the second.
    EXPECT_EQ(haptics.lightTaps, 1);

    StepSeconds(0.5f);
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::one);
    Press(ok);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(haptics.lightTaps, 2);
    EXPECT_TRUE(DialogShown()) << "it scales away first";
    StepSeconds(0.5f);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(quest->onYesQuest.ListenerCount(), 1u) << "the listener stays until the next question";
}

// The listener of a cancelled question must not survive into the next one, or confirming a
// purchase could also run the earlier deletion. That is why first is checked again after the
// second question is confirmed.
TEST_F(PanelQuestTest, CancelRunsNoListenerAndTheNextQuestionStartsWithoutIt) {
    Step();
    int first = 0, second = 0;
    quest->SetNewQuest("Delete this character?", true, "Yes").AddListener([&] { ++first; });
    EXPECT_TRUE(cancel->gameObject()->activeSelf());
    StepSeconds(0.5f);
    Press(cancel);
    StepSeconds(0.5f);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(haptics.lightTaps, 1) << "cancel gives no tap";

    quest->SetNewQuest("Buy a room?", true, "Yes").AddListener([&] { ++second; });
    StepSeconds(0.5f);
    Press(ok);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(PanelQuestTest, ASecondQuestionReplacesAnUnansweredOne) {
    Step();
    int first = 0, second = 0;
    quest->SetNewQuest("First?", true, "Yes").AddListener([&] { ++first; });
    // A quarter of a second is only part of the opening animation, so the second question arrives
    // while the panel is still growing.
    StepSeconds(0.25f);
    quest->SetNewQuest("Second", false, "OK").AddListener([&] { ++second; });
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::zero) << "the animation starts again";
    EXPECT_EQ(content->text, "Second");
    EXPECT_EQ(okLabel->text, "OK");
    EXPECT_FALSE(cancel->gameObject()->activeSelf());
    StepSeconds(0.5f);
    Press(ok);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(PanelQuestTest, ConfirmPressesWhileTheDialogClosesAreIgnored) {
    Step();
    int clicks = 0, confirmed = 0;
    // This counter sits on the button itself, beside whatever PanelQuest listens with, so it
    // counts presses that reach the button even when the dialog ignores them.
    ok->onClick.AddListener([&] { ++clicks; });
    quest->SetNewQuest("Spend 10 coins?", true, "Yes").AddListener([&] { ++confirmed; });
    StepSeconds(0.5f);
    Press(ok);
    // Three frames are too few for the close to finish, so the panel is still shown and its button
    // can still be hit.
    Step(3);
    ASSERT_TRUE(DialogShown());
    Press(ok);
    Press(ok);
    EXPECT_EQ(clicks, 3) << "the shrinking button still takes the presses";
    EXPECT_EQ(confirmed, 1);
    // One tap came from opening and one from the first confirm; the two ignored presses add none.
    EXPECT_EQ(haptics.lightTaps, 2);
}

TEST_F(PanelQuestTest, OpeningDuringACloseStopsItAndClosingAClosedPanelOnlyShrinksItAgain) {
    Step();
    dialog->Open(true);
    StepSeconds(0.5f);
    dialog->Open(false);
    // The close is stopped partway: it has begun to shrink the panel but has not yet hidden it.
    StepSeconds(0.25f);
    ASSERT_LT(dialog->rectUI->localScale().x, 1.0f);
    dialog->Open(true);
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::zero);
    // Past the moment the stopped close would have ended: the panel stayed and keeps growing.
    StepSeconds(0.3f);
    EXPECT_TRUE(DialogShown());
    const float midway = dialog->rectUI->localScale().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    StepSeconds(0.5f);
    EXPECT_TRUE(DialogShown());
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::one);

    // A panel hidden as authored (full size, inactive): closing shrinks it from where it is and it
    // ends hidden; it is never shown on the way.
    dialog->gameObject()->SetActive(false);
    dialog->Open(false);
    StepSeconds(0.25f);
    EXPECT_FALSE(DialogShown());
    EXPECT_LT(dialog->rectUI->localScale().x, 1.0f);
    StepSeconds(0.5f);
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(dialog->rectUI->localScale(), Vector3::zero);
    // No tween may stay behind on the rect, since a leftover one could go on changing the scale
    // after the panel is closed.
    EXPECT_EQ(engine::Tweens::ActiveCount(dialog->rectUI.get()), 0);
}

}  // namespace
