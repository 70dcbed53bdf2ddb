#pragma once
// Line layout of styled runs in a box: word wrap at spaces (and between CJK characters), explicit
// line breaks, line heights from the largest size on each line, and horizontal and vertical
// alignment. Works in the box's own frame: origin at its top-left corner, x to the right, y down.
// Every visible character gets one placed glyph, so carets and hit tests can map back to text.
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextRun.h"

namespace engine {

struct TextLayoutSettings {
    float width = 0.0f;   // box width: wrapping width and alignment reference
    float height = 0.0f;  // box height: vertical alignment and truncation
    bool wrap = true;
    bool truncate = false;  // drop lines that do not fit the height entirely
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

struct LaidGlyph {
    char32_t codePoint = 0;
    const FontFace* face = nullptr;  // null for a missing character (drawn as a box)
    unsigned glyphIndex = 0;
    bool missing = false;
    float x = 0.0f;         // pen position
    float baseline = 0.0f;  // from the top of the box, downwards
    float advance = 0.0f;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
    Color color;
    int charIndex = 0;  // index in the visible text
    int line = 0;
};

struct LaidLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float x = 0.0f;      // left edge after alignment
    float top = 0.0f;    // from the top of the box
    float height = 0.0f;
    float ascent = 0.0f;
    float width = 0.0f;  // without trailing spaces and the line break
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines, before truncation
    int missingGlyphs = 0;
    int truncatedChars = 0;
};

class TextLayout {
public:
    static TextLayoutResult Build(const std::vector<TextRun>& runs, const Font& font,
                                  const TextLayoutSettings& settings);
    // Width of the runs on one line: the sum of the advances (plus kerning when the font has it
    // on), trailing spaces excluded.
    static float MeasureWidth(const std::vector<TextRun>& runs, const Font& font);
};

}  // namespace engine
