#pragma once
// A label: text (UTF-8, optionally with rich-text markup) drawn in its rectangle with a font, a
// size, a colour, an alignment and wrap and overflow rules. It reports its preferred size to the
// layout, and keeps the last line layout so text fields can place their caret on it.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GlyphAtlas;

class Text : public Cloneable<Text, Graphic>, public ILayoutElement {
public:
    std::string text;
    std::shared_ptr<Font> font;  // Font::Default() when unset
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    // Best fit: a text too long for its rectangle is laid out at the largest size from fontSize
    // down to bestFitMinSize at which every line fits (and truncated below that, as usual).
    bool bestFit = false;
    int bestFitMinSize = 10;
    // Set by a text field that draws its caret over this label.
    Ref<Component> overlay;

    const Font* activeFont() const;
    // The layout in the current rectangle (computed on demand, cached while nothing changed).
    const TextLayoutResult& layout() const;
    // The layout for an arbitrary box; wrapping follows horizontalOverflow.
    TextLayoutResult LayoutIn(float width, float height) const;
    // The text the player sees (markup removed when rich text is on).
    std::string visibleText() const;

    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    // Width of the widest line without wrapping.
    float preferredWidth() const override;
    // Height of all lines wrapped in the current width.
    float preferredHeight() const override;

    void Populate(const UIDrawContext& context) override;
    bool LayoutSettingsChanged() override;

    // The glyph atlas labels draw from.
    static GlyphAtlas& atlas();

private:
    std::vector<TextRun> Runs(int size) const;
    TextLayoutResult LayoutWith(float width, float height, VerticalWrapMode vertical) const;
    TextLayoutResult LayoutAt(int size, float width, float height, VerticalWrapMode vertical) const;
    struct CacheKey {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool rich = true;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 1.0f;
        bool bestFit = false;
        int bestFitMinSize = 0;
        float width = -1.0f;
        float height = -1.0f;
        Color color;
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey Key(float width, float height) const;
    // What the label's sizes depend on besides its rectangle.
    struct Settings {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        bool rich = true;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        float lineSpacing = 1.0f;
        bool bestFit = false;
        int bestFitMinSize = 0;
    };
    Settings settings_;
    bool settingsKnown_ = false;
    mutable CacheKey cachedKey_;
    mutable TextLayoutResult cached_;
    mutable bool hasCache_ = false;
    // Layout asks for the preferred sizes several times per pass; each is one full line layout.
    mutable CacheKey preferredWidthKey_;
    mutable float preferredWidth_ = 0.0f;
    mutable bool hasPreferredWidth_ = false;
    mutable CacheKey preferredHeightKey_;
    mutable float preferredHeight_ = 0.0f;
    mutable bool hasPreferredHeight_ = false;
};

}  // namespace engine
