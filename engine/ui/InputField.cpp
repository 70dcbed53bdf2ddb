/*
 * Edits text held as code points and keeps a UTF-8 copy of it for callers and events. While
 * focused, Update feeds typed text to InsertText and then keys to ProcessKey; an edit by either
 * ends in Changed, which encodes the copy, refreshes the label and raises onValueChanged. The
 * caret and anchor are positions between characters, from 0 to the character count, so code that
 * shortens the text must bring both back into range. Clicks, vertical moves and drawing all rely
 * on the label's laid-out glyphs, whose character indices must match the edited text one for one.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A caret place in the layout's frame: x runs right, top runs down from the upper edge of the box.
struct CaretSpot {
    float x = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    int line = 0;
};

// Puts the caret at the left edge of the glyph that carries the index. An index that no glyph
// carries is taken as the end of the text.
CaretSpot SpotFor(const TextLayoutResult& laid, int index, const Text& label, const Rect& box) {
    // Empty text has no glyph to measure, so the font's line height and the alignment place the
    // caret. In a box 30 high with a line of 20 and a vertical factor of 0.5, top is 5.
    if (laid.glyphs.empty()) {
        const Font* font = label.activeFont();
        const float height = font ? font->LineHeight(static_cast<float>(label.fontSize)) * label.lineSpacing : 0.0f;
        return {box.width * AnchorHorizontal(label.alignment),
                (box.height - height) * AnchorVerticalFromTop(label.alignment), height, 0};
    }
    for (const auto& g : laid.glyphs) {
        if (g.charIndex == index) {
            const LaidLine& line = laid.lines[g.line];
            return {g.x, line.top, line.height, g.line};
        }
    }
    const LaidGlyph& last = laid.glyphs.back();
    // After a trailing newline the caret belongs at the start of the following line, provided the
    // layout made one.
    if (last.codePoint == U'\n' && last.line + 1 < static_cast<int>(laid.lines.size())) {
        const LaidLine& line = laid.lines[last.line + 1];
        return {line.x, line.top, line.height, last.line + 1};
    }
    const LaidLine& line = laid.lines[last.line];
    return {last.x + last.advance, line.top, line.height, last.line};
}

// The character index nearest a point in the layout's frame (x right, y down from the top).
int IndexAt(const TextLayoutResult& laid, float x, float y, int charCount) {
    if (laid.lines.empty()) return 0;
    // The search stops at the last line, so a point above the text gives the first line and a
    // point below it gives the last.
    std::size_t li = 0;
    while (li + 1 < laid.lines.size() && y >= laid.lines[li].top + laid.lines[li].height) ++li;
    const LaidLine& line = laid.lines[li];
    const int first = line.firstGlyph;
    const int end = line.firstGlyph + line.glyphCount;
    for (int i = first; i < end; ++i) {
        const LaidGlyph& g = laid.glyphs[i];
        // A newline's own index keeps the caret before the break; one more would put it on the
        // next line.
        if (g.codePoint == U'\n') return g.charIndex;
        // The glyph's middle decides the side. For x 10 and advance 8 the border is 14: a point at
        // 13 gives this index, a point at 14 moves on to the next glyph.
        if (x < g.x + g.advance * 0.5f) return g.charIndex;
    }
    // Past the end of the line: the end of the text on the last line (or an empty one), otherwise
    // just after the line's last character.
    if (end == first || li + 1 == laid.lines.size()) return charCount;
    return laid.glyphs[end - 1].charIndex + 1;
}

// Rejects control characters, tab and carriage return included, so "\r\n" comes through as a
// single newline where newlines are allowed.
bool Allowed(char32_t c, bool newlines) {
    if (c == U'\n') return newlines;
    return c >= 0x20 && c != 0x7F;
}

}  // namespace

// The mask has exactly one character per real one, which keeps the label's glyph indices usable as
// caret positions.
std::u32string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::u32string(chars_.size(), asteriskChar);
    return chars_;
}

// Filters and cuts the new value before comparing it, so a value that ends up equal to the current
// text raises no event. The caret and anchor are only pulled back into range: with 5 characters
// left, a caret at 7 moves to 5. The event comes last, when text, caret and label already agree.
void InputField::Assign(std::string_view value, bool notify) {
    std::u32string next = Utf8::Decode(value);
    std::erase_if(next, [this](char32_t c) { return !Allowed(c, multiLine()); });
    if (characterLimit > 0 && static_cast<int>(next.size()) > characterLimit) next.resize(characterLimit);
    const bool changed = next != chars_;
    chars_ = std::move(next);
    text_ = Utf8::Encode(chars_);
    caret_ = std::min(caret_, static_cast<int>(chars_.size()));
    anchor_ = std::min(anchor_, static_cast<int>(chars_.size()));
    SyncLabel();
    if (changed && notify) onValueChanged.Invoke(text_);
}

// Callers must have settled the caret and anchor first, because listeners run from here and may
// read or change the field. Restarting the blink shows the caret right after an edit.
void InputField::Changed() {
    text_ = Utf8::Encode(chars_);
    blinkStart_ = Time::unscaledTime();
    SyncLabel();
    onValueChanged.Invoke(text_);
}

// Clamping lets callers pass one step too far, such as caret_ - 1 at the start. Unless the
// selection is being extended, the anchor follows the caret and the selection collapses.
void InputField::SetCaretPosition(int position, bool extendSelection) {
    caret_ = std::clamp(position, 0, static_cast<int>(chars_.size()));
    if (!extendSelection) anchor_ = caret_;
    blinkStart_ = Time::unscaledTime();
}

// The caret goes to the end, so extending afterwards moves the end and leaves the start fixed.
void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(chars_.size());
}

// The anchor may lie on either side of the caret, hence the sorting; equal positions give an empty
// string.
std::string InputField::selectedText() const {
    const int lo = std::min(caret_, anchor_);
    const int hi = std::max(caret_, anchor_);
    return Utf8::Encode(std::u32string_view(chars_).substr(lo, hi - lo));
}

// Changes only the characters and positions; the caller must follow with Changed to update the
// UTF-8 copy and the label.
void InputField::DeleteSelection() {
    const int lo = std::min(caret_, anchor_);
    const int hi = std::max(caret_, anchor_);
    chars_.erase(lo, hi - lo);
    caret_ = anchor_ = lo;
}

// Replaces the selection, then inserts as much as the limit allows. With a limit of 5 and "bc"
// selected in "abcd", inserting "xyz" first leaves "ad" with room for 3, giving "axyzd" and the
// caret at 4.
void InputField::InsertText(std::string_view utf8) {
    if (readOnly) return;
    std::u32string incoming = Utf8::Decode(utf8);
    std::erase_if(incoming, [this](char32_t c) {
        return !Allowed(c, lineType == LineType::MultiLineNewline);
    });
    const bool hadSelection = HasSelection();
    if (incoming.empty() && !hadSelection) return;
    if (hadSelection) DeleteSelection();
    if (characterLimit > 0) {
        // Measured after the selection is gone, so the replaced characters free their room. The
        // lower bound of 0 covers a text already longer than the limit; a negative room would turn
        // into a huge size in resize.
        const int room = std::max(0, characterLimit - static_cast<int>(chars_.size()));
        if (static_cast<int>(incoming.size()) > room) incoming.resize(room);
    }
    // A full field with nothing deleted has not changed, so no event is raised. If a selection was
    // deleted, the method must still reach Changed.
    if (incoming.empty() && !hadSelection) return;
    chars_.insert(static_cast<std::size_t>(caret_), incoming);
    caret_ += static_cast<int>(incoming.size());
    anchor_ = caret_;
    Changed();
}

// Follows newline characters, not the lines the label wraps. In "ab\ncd", index 4 gives 3.
int InputField::LineStart(int index) const {
    while (index > 0 && chars_[index - 1] != U'\n') --index;
    return index;
}

// Stops in front of the newline, so in "ab\ncd" index 1 gives 2.
int InputField::LineEnd(int index) const {
    const int n = static_cast<int>(chars_.size());
    while (index < n && chars_[index] != U'\n') ++index;
    return index;
}

// Keeps the caret's x and looks for the nearest character on the target line. Moving above the
// first line gives the start of the text and below the last gives its end; without a label the
// move goes straight to one of these.
int InputField::VerticalMove(int index, int lines) const {
    const Text* label = textComponent.get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    if (!label || !rt) return lines < 0 ? 0 : static_cast<int>(chars_.size());
    const TextLayoutResult& laid = label->layout();
    const CaretSpot spot = SpotFor(laid, index, *label, rt->rect());
    const int target = spot.line + lines;
    if (target < 0) return 0;
    if (target >= static_cast<int>(laid.lines.size())) return static_cast<int>(chars_.size());
    const LaidLine& line = laid.lines[target];
    // The middle of the line's height makes IndexAt choose this line and not a neighbour on its
    // border.
    return IndexAt(laid, spot.x, line.top + line.height * 0.5f, static_cast<int>(chars_.size()));
}

// readOnly blocks the two deleting keys here and insertion in InsertText, while caret movement and
// selection keep working. A deletion with nothing to delete returns before Changed, so it raises
// no event.
void InputField::ProcessKey(KeyCode key, bool shift, bool control) {
    const int n = static_cast<int>(chars_.size());
    switch (key) {
        case KeyCode::Backspace:
            if (readOnly) return;
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ > 0) {
                chars_.erase(static_cast<std::size_t>(caret_ - 1), 1);
                // Both positions must step back together, or a selection would appear between
                // them.
                anchor_ = --caret_;
            } else {
                return;
            }
            Changed();
            return;
        case KeyCode::Delete:
            if (readOnly) return;
            if (HasSelection()) {
                DeleteSelection();
            } else if (caret_ < n) {
                chars_.erase(static_cast<std::size_t>(caret_), 1);
            } else {
                return;
            }
            Changed();
            return;
        case KeyCode::LeftArrow:
            // Without Shift, an arrow collapses the selection to its edge instead of stepping: for
            // a selection from 2 to 5, left gives 2 and right gives 5.
            if (HasSelection() && !shift) {
                SetCaretPosition(std::min(caret_, anchor_));
            } else {
                SetCaretPosition(caret_ - 1, shift);
            }
            return;
        case KeyCode::RightArrow:
            if (HasSelection() && !shift) {
                SetCaretPosition(std::max(caret_, anchor_));
            } else {
                SetCaretPosition(caret_ + 1, shift);
            }
            return;
        case KeyCode::Home:
            SetCaretPosition(control || !multiLine() ? 0 : LineStart(caret_), shift);
            return;
        case KeyCode::End:
            SetCaretPosition(control || !multiLine() ? n : LineEnd(caret_), shift);
            return;
        case KeyCode::UpArrow:
            SetCaretPosition(multiLine() ? VerticalMove(caret_, -1) : 0, shift);
            return;
        case KeyCode::DownArrow:
            SetCaretPosition(multiLine() ? VerticalMove(caret_, 1) : n, shift);
            return;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // Shift+Return breaks the line wherever the field holds several.
            if (lineType == LineType::MultiLineNewline || (shift && lineType == LineType::MultiLineSubmit)) {
                InsertText("\n");
                return;
            }
            // Submission is reported while the field is still focused, so onSubmit comes before
            // the onEndEdit that deactivation raises.
            onSubmit.Invoke(text_);
            if (deactivateOnSubmit) DeactivateInputField();
            return;
        case KeyCode::Escape:
            DeactivateInputField();
            return;
        case KeyCode::A:
            if (control) SelectAll();
            return;
        default:
            return;
    }
}

// Goes through the event system first so that its selection and the field's focus agree. If
// focused_ is still false afterwards, the field calls OnSelect itself.
void InputField::ActivateInputField() {
    if (focused_) return;
    if (EventSystem* es = EventSystem::current()) {
        es->SetSelectedGameObject(gameObject());
        if (focused_) return;
    }
    // Without an event system the field focuses by itself.
    BaseEventData data;
    OnSelect(data);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    EventSystem* es = EventSystem::current();
    // Clears the event system's selection only when this object holds it, so another object's
    // selection is not dropped.
    if (es && es->currentSelectedGameObject() == gameObject()) {
        es->SetSelectedGameObject(nullptr);
        if (!focused_) return;
    }
    BaseEventData data;
    OnDeselect(data);
}

// focused_ is set before the events, so listeners see the field as focused and a repeated call
// returns early. A field that is not interactable gets the base handling but no focus.
void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    caret_ = anchor_ = static_cast<int>(chars_.size());
    blinkStart_ = Time::unscaledTime();
    onSelect.Invoke(text_);
    onFocusChanged.Invoke(true);
}

// Clearing focused_ first means a listener that deactivates the field again does nothing, and the
// end of editing is reported once per focus.
void InputField::OnDeselect(BaseEventData& eventData) {
    Selectable::OnDeselect(eventData);
    if (!focused_) return;
    focused_ = false;
    anchor_ = caret_;
    onEndEdit.Invoke(text_);
    onDeselect.Invoke(text_);
    onFocusChanged.Invoke(false);
}

int InputField::CharIndexAt(const Vector2& screenPoint, const Camera* camera) const {
    const Text* label = textComponent.get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    if (!label || !rt) return static_cast<int>(chars_.size());
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, camera, local))
        return static_cast<int>(chars_.size());
    const Rect r = rt->rect();
    // The rectangle's y grows upward and the layout's downward, so y is measured from the top:
    // yMax 20 and local y 5 give 15.
    return IndexAt(label->layout(), local.x - r.xMin(), r.yMax() - local.y, static_cast<int>(chars_.size()));
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Must come before the caret is placed, because gaining focus moves the caret to the end.
    ActivateInputField();
    if (focused_) SetCaretPosition(CharIndexAt(eventData.position, eventData.pressEventCamera()));
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (focused_ && eventData.clickCount >= 2) SelectAll();
}

void InputField::OnBeginDrag(PointerEventData& eventData) { OnDrag(eventData); }

// The anchor stays where the press put it, so the selection stretches from there to the pointer.
void InputField::OnDrag(PointerEventData& eventData) {
    if (!focused_) return;
    SetCaretPosition(CharIndexAt(eventData.position, eventData.pressEventCamera()), true);
}

// Rich text is switched off so that typed tags show as plain characters and glyph indices still
// match the edited text. Setting the overlay here lets a label assigned later also draw the caret.
void InputField::SyncLabel() {
    if (Text* label = textComponent.get()) {
        label->supportRichText = false;
        label->text = Utf8::Encode(displayText());
        label->overlay = this;
    }
    if (Graphic* p = placeholder.get()) {
        // This runs every frame from LateUpdate, so SetEnabled is called only when the state
        // differs.
        if (p->enabled() != chars_.empty()) p->SetEnabled(chars_.empty());
    }
}

void InputField::Start() { SyncLabel(); }

void InputField::OnDisable() {
    if (focused_) {
        // The object is already inactive, so the event system cannot deliver the deselection.
        BaseEventData data;
        data.eventSystem = EventSystem::current();
        OnDeselect(data);
    }
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused_ || !isActiveAndEnabled()) return;
    // The frame's typed text goes first: Input holds back text typed after an editing key.
    if (const std::string& typed = Input::inputString(); !typed.empty()) InsertText(typed);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl) ||
                         Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand);
    static constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Delete,  KeyCode::LeftArrow, KeyCode::RightArrow,
                                        KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::Home,    KeyCode::End,
                                        KeyCode::Return,    KeyCode::KeypadEnter, KeyCode::Escape, KeyCode::A};
    for (KeyCode key : kKeys) {
        // Return, Escape or a listener can end the focus in the middle of the loop; the remaining
        // keys must then not act on the field.
        if (!focused_) break;
        if (Input::GetKeyDown(key)) ProcessKey(key, shift, control);
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Picks up public fields changed without a setter, such as contentType or textComponent.
    SyncLabel();
}

// Draws the selection or the caret, not both.
void InputField::PopulateOverlay(const UIDrawContext& context, const Text& label) {
    if (!focused_) return;
    RectTransform* rt = label.rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const TextLayoutResult& laid = label.layout();
    if (HasSelection()) {
        const int lo = std::min(caret_, anchor_);
        const int hi = std::max(caret_, anchor_);
        // Each span starts inverted, so the first selected glyph sets both ends; a line without
        // one stays inverted and is skipped below.
        std::vector<std::pair<float, float>> spans(laid.lines.size(), {1e30f, -1e30f});
        for (const auto& g : laid.glyphs) {
            if (g.charIndex < lo || g.charIndex >= hi) continue;
            spans[g.line].first = std::min(spans[g.line].first, g.x);
            // The minimum of 2 keeps a selected glyph with little or no advance visible.
            spans[g.line].second = std::max(spans[g.line].second, g.x + std::max(g.advance, 2.0f));
        }
        for (std::size_t li = 0; li < spans.size(); ++li) {
            if (spans[li].first > spans[li].second) continue;
            const LaidLine& line = laid.lines[li];
            // Turns the layout's downward top into the rectangle's lower edge: yMax 50, top 10 and
            // height 20 give 20.
            context.AddQuad(Rect(r.xMin() + spans[li].first, r.yMax() - line.top - line.height,
                                 spans[li].second - spans[li].first, line.height),
                            Rect(0, 0, 1, 1), selectionColor, UIQuadSource::Color);
        }
        return;
    }
    if (caretBlinkRate > 0.0f) {
        const float period = 1.0f / caretBlinkRate;
        // The caret shows in the first half of each period. At 0.85 blinks per second the period
        // is about 1.18 seconds, so it shows for about 0.59.
        if (std::fmod(Time::unscaledTime() - blinkStart_, period) > period * 0.5f) return;
    }
    const CaretSpot spot = SpotFor(laid, caret_, label, r);
    context.AddQuad(Rect(r.xMin() + spot.x - caretWidth * 0.5f, r.yMax() - spot.top - spot.height, caretWidth, spot.height),
                    Rect(0, 0, 1, 1), caretColor, UIQuadSource::Color);
}

}  // namespace engine
