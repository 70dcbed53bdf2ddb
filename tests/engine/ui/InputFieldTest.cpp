/*
 * Tests a text field from selection through editing to the end of editing. The fixture builds a
 * field with a label and a placeholder and records its callbacks as prefixed strings in one log,
 * so the tests can compare the order of events as well as their text. Edits arrive in three ways:
 * direct calls to InsertText and ProcessKey, pointer events, and characters or keys injected into
 * Input and picked up by a frame step. Caret positions count characters, not bytes. Direct edits
 * come after ActivateInputField, and selecting by pointer goes through the event system's current
 * selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

// The field sits 300 units above the canvas centre, which leaves the centre, the lower half and
// the corner near (5, 5) free for presses that should miss it.
class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        // Input state outlives a single test, so it is cleared here and again in the destructor;
        // leftover text or keys would otherwise be typed into the next field.
        Input::Reset();
        Image* background = MakeImage("Input", canvasRect(), {600, 80}, {0, 300});
        field = background->gameObject()->AddComponent<InputField>();
        RectTransform* textRect = MakeRect("Text", background->transform(), {});
        // Stretching makes the label fill the background, so its rectangle can be used to turn
        // glyph positions into screen points.
        textRect->SetStretch();
        label = textRect->gameObject()->AddComponent<Text>();
        label->fontSize = 30;
        // Overflow keeps the text from wrapping at the field's width.
        label->horizontalOverflow = HorizontalWrapMode::Overflow;
        RectTransform* placeholderRect = MakeRect("Placeholder", background->transform(), {});
        placeholderRect->SetStretch();
        auto* hint = placeholderRect->gameObject()->AddComponent<Text>();
        hint->text = "Say something";
        field->textComponent = label;
        field->placeholder = hint;
        // One log shared by all callbacks keeps their relative order, which separate counters
        // would lose.
        field->onValueChanged.AddListener([this](const std::string& s) { log.push_back("changed:" + s); });
        field->onEndEdit.AddListener([this](const std::string& s) { log.push_back("end:" + s); });
        field->onSubmit.AddListener([this](const std::string& s) { log.push_back("submit:" + s); });
        field->onSelect.AddListener([this](const std::string& s) { log.push_back("select:" + s); });
        field->onDeselect.AddListener([this](const std::string& s) { log.push_back("deselect:" + s); });
    }
    ~InputFieldTest() override { Input::Reset(); }

    Vector2 Centre() const { return ScreenCentre(field->GetComponent<RectTransform>()); }

    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> log;
};

// The text is set without notification, so the log starts empty and its first entry comes from the
// selection. On losing the selection, the end of editing is reported before the deselection, with
// the same text.
TEST_F(InputFieldTest, SelectionGainedAndLostThroughPointerPresses) {
    field->SetTextWithoutNotify("hi");
    events->Click(Centre());
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), field->gameObject());
    EXPECT_EQ(log, std::vector<std::string>{"select:hi"});

    // Pressing the field again keeps the selection.
    events->Click(Centre());
    EXPECT_EQ(log.size(), 1u);

    // Pressing empty space ends editing and deselects.
    events->Click(Vector2(5, 5));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"select:hi", "end:hi", "deselect:hi"}));

    // Pressing a button also takes the selection away.
    int clicks = 0;
    Image* buttonImage = MakeImage("Send", canvasRect(), {100, 100}, {0, -300});
    buttonImage->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    events->Click(Centre());
    // Clearing after the field is selected again leaves just the entries caused by pressing the
    // button.
    log.clear();
    events->Click(ScreenCentre(buttonImage->rectTransform()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"end:hi", "deselect:hi"}));
}

// Of the five clicks, the first selects, the second changes nothing, the third deselects, the
// fourth changes nothing and the fifth selects again. Deactivating the field then counts as a loss
// of focus, which gives true, false, true, false.
TEST_F(InputFieldTest, FocusChangeFollowsSelectAndDeselectOnce) {
    std::vector<bool> focus;
    field->onFocusChanged.AddListener([&](bool typing) { focus.push_back(typing); });
    events->Click(Centre());
    events->Click(Centre());
    events->Click(Vector2(5, 5));
    events->Click(Vector2(5, 5));
    events->Click(Centre());
    field->gameObject()->SetActive(false);
    EXPECT_EQ(focus, (std::vector<bool>{true, false, true, false}));
}

// Deactivation has to go through the same ending as a press elsewhere, in the same order, and
// clear the event system's selection too. Showing the field again must not bring the focus back.
TEST_F(InputFieldTest, HidingAFocusedFieldEndsEditing) {
    field->SetTextWithoutNotify("draft");
    events->Click(Centre());
    log.clear();
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"end:draft", "deselect:draft"}));
    field->gameObject()->SetActive(true);
    EXPECT_FALSE(field->isFocused());
}

// The limit of 5 cuts an insertion to what fits instead of refusing it: 2 characters are present,
// so 3 of the next 4 are taken and the caret ends at 5.
TEST_F(InputFieldTest, EditsByCharactersAndLimitsCharactersNotBytes) {
    field->characterLimit = 5;
    field->ActivateInputField();
    field->InsertText("Жё");        // 2 characters, 4 bytes
    field->InsertText("中文字符");  // only 3 more fit
    EXPECT_EQ(field->text(), "Жё中文字");
    EXPECT_EQ(field->caretPosition(), 5);
    field->InsertText("x");  // full: nothing changes, nothing is raised
    EXPECT_EQ(log.back(), "changed:Жё中文字");

    // Backspace takes the character before the caret, and one that fills several bytes goes as a
    // whole. Delete, after Home has moved the caret to 0, takes the one after it.
    field->ProcessKey(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Жё中文");
    field->ProcessKey(KeyCode::Home);
    field->ProcessKey(KeyCode::Delete);
    EXPECT_EQ(field->text(), "ё中文");
    field->ProcessKey(KeyCode::RightArrow);
    // The flag extends the selection instead of just moving the caret: it was at 1, so the range
    // becomes 1 to 2.
    field->ProcessKey(KeyCode::RightArrow, true);  // select "中"
    EXPECT_EQ(field->selectedText(), "中");
    field->InsertText("ab");  // replaces the selection
    EXPECT_EQ(field->text(), "ёab文");
    field->ProcessKey(KeyCode::End);
    field->ProcessKey(KeyCode::LeftArrow);
    // End puts the caret at 4 and the left arrow at 3, so the mark lands before the last character
    // and the caret moves on to 4. The text now holds 5 characters, exactly the limit.
    field->InsertText("!");
    EXPECT_EQ(field->text(), "ёab!文");
    EXPECT_EQ(field->caretPosition(), 4);
}

// The line type decides what Return means. On a single line it submits, ends editing and
// deselects, in that order, yet the text stays in the field for the second half of the test.
TEST_F(InputFieldTest, ReturnSubmitsSingleLineAndBreaksMultiLine) {
    field->ActivateInputField();
    field->InsertText("one\ntwo");  // a single line drops the line break
    EXPECT_EQ(field->text(), "onetwo");
    log.clear();
    field->ProcessKey(KeyCode::Return);
    EXPECT_EQ(log, (std::vector<std::string>{"submit:onetwo", "end:onetwo", "deselect:onetwo"}));
    EXPECT_FALSE(field->isFocused());

    field->lineType = InputField::LineType::MultiLineNewline;
    field->ActivateInputField();
    field->ProcessKey(KeyCode::Return);
    field->InsertText("three");
    EXPECT_EQ(field->text(), "onetwo\nthree");
    field->ProcessKey(KeyCode::Home);
    // Home goes to the start of the current line, not of the text: six characters and the line
    // break come before it, so the position is 7.
    EXPECT_EQ(field->caretPosition(), 7);
    field->ProcessKey(KeyCode::UpArrow);
    // Positions 0 to 6 belong to the first line, with 6 just before the break. The exact column is
    // left open because it depends on glyph widths.
    EXPECT_LE(field->caretPosition(), 6);
}

// Text injected while the field is not selected must be lost, not saved up: it would otherwise
// show in the final text once the field is activated.
TEST_F(InputFieldTest, TypedTextAndKeysComeFromInputWhileFocused) {
    Input::InjectText("ignored");  // not focused: nothing is typed
    Input::BeginFrame();
    Step();
    EXPECT_EQ(field->text(), "");

    field->ActivateInputField();
    Input::InjectText("héllo");
    Input::BeginFrame();
    Step();
    // Sent in a later frame than the text, so the order is certain: five characters are typed
    // first and then the last one is removed.
    Input::InjectKey(KeyCode::Backspace, engine::Input::ButtonState::Down);
    Input::BeginFrame();
    Step();
    EXPECT_EQ(field->text(), "héll");
    EXPECT_EQ(label->text, "héll");
}

// The mask has one asterisk for each character, so six appear although the text takes seven bytes
// in UTF-8. The label and the placeholder must change within SetText itself, as no step runs
// before they are checked.
TEST_F(InputFieldTest, PasswordMasksThePlaceholderHidesAndTheCaretIsDrawn) {
    field->contentType = InputField::ContentType::Password;
    Step();
    EXPECT_TRUE(field->placeholder->enabled());
    field->SetText("sécret");
    EXPECT_EQ(label->text, "******");
    EXPECT_FALSE(field->placeholder->enabled());

    // The test needs the caret to be present whenever the list is built, so blinking must not hide
    // it.
    field->caretBlinkRate = 0;
    UIDrawList before = canvas->BuildDrawList();
    field->ActivateInputField();
    UIDrawList after = canvas->BuildDrawList();
    // One more quad: the caret, after the label's glyphs, at the end of the masked text.
    ASSERT_EQ(after.quads.size(), before.quads.size() + 1);
    const UIQuad& caret = after.quads.back();
    EXPECT_EQ(caret.color, field->caretColor);
    // The largest right edge among the glyph quads marks the end of the masked text; a caret
    // placed by the width of the real text could miss it.
    float lastGlyphRight = 0;
    for (const auto& q : after.quads)
        if (q.source == UIQuadSource::Glyph) lastGlyphRight = std::max(lastGlyphRight, q.Bounds().xMax());
    EXPECT_GE(caret.Bounds().center().x, lastGlyphRight - 1.0f);
}

// The first click only selects the field; the second press, at a computed point, is the one whose
// caret position is checked.
TEST_F(InputFieldTest, PressingPlacesTheCaretNearThePointer) {
    field->SetTextWithoutNotify("abcdef");
    events->Click(Centre());
    // The layout is read straight after this update, so the glyph positions belong to the current
    // text.
    Canvas::UpdateAll();
    const TextLayoutResult& laid = label->layout();
    ASSERT_EQ(laid.glyphs.size(), 6u);
    // Press just right of the middle of 'c': the caret goes after it.
    const LaidGlyph& c = laid.glyphs[2];
    RectTransform* rt = label->rectTransform();
    const Rect r = rt->rect();
    // Glyph x runs from the left edge of the rectangle and line tops run down from its upper edge,
    // so one is added to xMin and the other taken from yMax. Three quarters of the advance is
    // nearer the right side of the glyph at index 2, which gives caret position 3.
    Vector3 local(r.xMin() + c.x + c.advance * 0.75f, r.yMax() - laid.lines[0].top - laid.lines[0].height * 0.5f, 0);
    Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint(local));
    events->PointerDown(0, screen);
    events->PointerUp(0, screen);
    EXPECT_EQ(field->caretPosition(), 3);
}

}  // namespace
}  // namespace engine::testing
