#pragma once
// Draws on top of a label right after the label's own glyphs, in the label's space: the caret
// and selection of the text field that edits it.

namespace engine {

class Text;
struct UIDrawContext;

class ITextOverlay {
public:
    virtual ~ITextOverlay() = default;
    virtual void PopulateOverlay(const UIDrawContext& context, const Text& text) = 0;
};

}  // namespace engine
