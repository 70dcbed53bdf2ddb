#pragma once
// A text box the player types into: UTF-8 text edited by characters (caret, selection,
// Backspace, Delete, arrows, Home, End, select-all), a limit counted in characters, single or
// multiple lines, password masking and a placeholder shown while empty. It edits while selected
// in the event system and reports changes, the end of editing, submission (Return on a single
// line) and gaining and losing the selection. It shows its text through a Text child and draws
// the caret and selection over it.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/ui/ITextOverlay.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Cloneable<InputField, Selectable>,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public ITextOverlay {
public:
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    enum class ContentType { Standard, Password };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    // 0 means no limit. Counted in characters (code points), not bytes.
    int characterLimit = 0;
    LineType lineType = LineType::SingleLine;
    // A chat's field stays focused after Return sends its line, so the next one can be typed.
    bool deactivateOnSubmit = true;
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = U'*';
    bool readOnly = false;
    Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    float caretWidth = 2.0f;
    // Blinks per second; 0 keeps the caret steady.
    float caretBlinkRate = 0.85f;

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;
    Event<std::string> onSelect;
    Event<std::string> onDeselect;
    // Gaining (true) and losing (false) the focus in one event, for listeners that only care
    // whether the player is typing. Raised after onSelect and after onDeselect.
    Event<bool> onFocusChanged;

    const std::string& text() const { return text_; }
    void SetText(std::string_view value) { Assign(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Assign(value, false); }
    bool isFocused() const { return focused_; }
    bool multiLine() const { return lineType != LineType::SingleLine; }

    // Caret and selection in characters; the selection runs between the anchor and the caret.
    int caretPosition() const { return caret_; }
    int selectionAnchorPosition() const { return anchor_; }
    void SetCaretPosition(int position, bool extendSelection = false);
    void SelectAll();
    std::string selectedText() const;

    // Selects the field in the event system (starting editing), or ends editing.
    void ActivateInputField();
    void DeactivateInputField();

    // Editing entry points, fed from Input each frame while focused; usable directly.
    void InsertText(std::string_view utf8);
    void ProcessKey(KeyCode key, bool shift = false, bool control = false);

    // What the label shows (the text, or one mask character per character).
    std::u32string displayText() const;

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void PopulateOverlay(const UIDrawContext& context, const Text& text) override;

    void Start() override;
    // Hiding a focused field ends its editing like a deselection would.
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Assign(std::string_view value, bool notify);
    void Changed();
    void DeleteSelection();
    bool HasSelection() const { return caret_ != anchor_; }
    int CharIndexAt(const Vector2& screenPoint, const Camera* camera) const;
    int LineStart(int index) const;
    int LineEnd(int index) const;
    int VerticalMove(int index, int lines) const;
    void SyncLabel();

    std::u32string chars_;
    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0.0f;
};

}  // namespace engine
