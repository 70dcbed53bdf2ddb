/*
 * Places styled characters in a box in three steps. MakeItems resolves the characters to glyphs
 * with advances and font metrics, BreakLines cuts the items into index ranges, and Build stacks
 * those ranges into lines, drops the ones that do not fit and aligns the rest. Positions are only
 * final in the last step, because alignment needs the widths of the lines and the height that
 * remains after truncation.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Item {
    LaidGlyph glyph;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

// Produces one item per character, control characters included, so item order matches text order
// and line ranges can index the items directly.
std::vector<Item> MakeItems(const std::vector<TextRun>& runs, const Font& font, int& missing) {
    std::vector<Item> items;
    const ResolvedGlyph* previous = nullptr;
    ResolvedGlyph previousGlyph;
    for (const auto& run : runs) {
        const FontStyle style = MakeFontStyle(run.bold, run.italic);
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            char32_t c = run.text[i];
            Item item;
            LaidGlyph& g = item.glyph;
            g.codePoint = c;
            g.size = run.size;
            g.bold = run.bold;
            g.italic = run.italic;
            g.color = run.color;
            g.charIndex = run.firstChar + static_cast<int>(i);
            item.ascent = font.Ascender(run.size);
            item.descent = font.Descender(run.size);
            item.lineHeight = font.LineHeight(run.size);
            if (c == U'\n' || c == U'\r' || (c < 0x20 && c != U'\t')) {
                // Control characters take no room and are not missing glyphs.
                items.push_back(item);
                previous = nullptr;
                continue;
            }
            ResolvedGlyph r = font.Resolve(c == U'\t' ? U' ' : c, style, run.size);
            g.face = r.face;
            g.glyphIndex = r.glyphIndex;
            g.missing = r.missing;
            g.advance = c == U'\t' ? r.advance * 4.0f : r.advance;
            if (r.missing) ++missing;
            // Kerning is added to the advance of the glyph before the pair, so line breaking and
            // placement only need to sum advances. The pair may span two runs; control characters
            // reset it, so there is no kerning across a line break.
            if (previous && !items.empty()) items.back().glyph.advance += font.Kerning(*previous, r, run.size);
            // The copy is needed because r ends with this iteration while previous is read in the
            // next one.
            previousGlyph = r;
            previous = &previousGlyph;
            items.push_back(item);
        }
    }
    return items;
}

struct Span {
    int begin;
    int end;
};

// Returns half-open index ranges that cover the items without gaps. A line break character belongs
// to the line it ends.
std::vector<Span> BreakLines(const std::vector<Item>& items, const TextLayoutSettings& settings) {
    std::vector<Span> lines;
    const int n = static_cast<int>(items.size());
    // The small tolerance absorbs float rounding, so text is not wrapped in a box exactly as wide
    // as its measured width.
    const float limit = settings.width + 0.001f;
    int start = 0;
    int breakAt = -1;
    float x = 0.0f;
    for (int i = 0; i < n; ++i) {
        const char32_t c = items[i].glyph.codePoint;
        if (c == U'\n') {
            lines.push_back({start, i + 1});
            start = i + 1;
            breakAt = -1;
            x = 0.0f;
            continue;
        }
        // Set before the width check so that the character itself can move to the next line.
        if (IsIdeographic(c) && i > start) breakAt = i;
        const float advance = items[i].glyph.advance;
        // Spaces never start a new line; they may hang over the edge. Requiring i > start leaves
        // at least one character on each wrapped line, even when the box is narrower than a glyph.
        if (settings.wrap && !IsSpace(c) && i > start && x + advance > limit) {
            // With no break position in the line, a long word is cut before the current character.
            // For "abc defg" with advances of 10 and width 50, "e" would reach 60: the line ends
            // after the space at index 4, and x restarts at 10 for the "d" already passed.
            int next = breakAt > start ? breakAt : i;
            lines.push_back({start, next});
            start = next;
            breakAt = -1;
            x = 0.0f;
            for (int k = start; k < i; ++k) x += items[k].glyph.advance;
        }
        x += advance;
        if (IsSpace(c) || IsIdeographic(c)) breakAt = i + 1;
    }
    // Text that ends in a line break gets an empty last line, which gives a caret a line to stand
    // on.
    if (start < n || lines.empty() || items.back().glyph.codePoint == U'\n') lines.push_back({start, n});
    return lines;
}

}  // namespace

TextLayoutResult TextLayout::Build(const std::vector<TextRun>& runs, const Font& font,
                                   const TextLayoutSettings& settings) {
    TextLayoutResult result;
    std::vector<Item> items = MakeItems(runs, font, result.missingGlyphs);
    if (items.empty()) return result;
    std::vector<Span> spans = BreakLines(items, settings);

    // An empty last line has no characters to take metrics from, so it uses the size of the last
    // run.
    const float fallbackSize = runs.empty() ? 14.0f : runs.back().size;
    float top = 0.0f;
    for (std::size_t li = 0; li < spans.size(); ++li) {
        const Span span = spans[li];
        LaidLine line;
        line.firstGlyph = span.begin;
        line.glyphCount = span.end - span.begin;
        line.top = top;
        float ascent = 0.0f;
        float height = 0.0f;
        float x = 0.0f;
        float width = 0.0f;
        for (int i = span.begin; i < span.end; ++i) {
            ascent = std::max(ascent, items[i].ascent);
            height = std::max(height, items[i].lineHeight);
            x += items[i].glyph.advance;
            // The width only moves forward at characters that are not blank, which leaves trailing
            // spaces out of alignment.
            if (!IsSpace(items[i].glyph.codePoint) && items[i].glyph.codePoint != U'\n') width = x;
        }
        if (span.begin == span.end) {
            ascent = font.Ascender(fallbackSize);
            height = font.LineHeight(fallbackSize);
        }
        line.ascent = ascent;
        line.height = height * settings.lineSpacing;
        line.width = width;
        result.width = std::max(result.width, width);
        top += line.height;
        result.lines.push_back(line);
    }
    // Taken before lines are dropped; best fit in Text relies on this to see that the text was too
    // tall.
    result.height = top;

    // Truncation keeps only the lines that fit the box entirely.
    std::size_t kept = result.lines.size();
    if (settings.truncate) {
        kept = 0;
        while (kept < result.lines.size() &&
               result.lines[kept].top + result.lines[kept].height <= settings.height + 0.001f) {
            ++kept;
        }
        for (std::size_t li = kept; li < result.lines.size(); ++li) result.truncatedChars += result.lines[li].glyphCount;
        result.lines.resize(kept);
    }
    float shownHeight = kept > 0 ? result.lines.back().top + result.lines.back().height : 0.0f;
    // Negative when untruncated text is taller than the box: middle alignment then spills over
    // both edges and lower alignment over the top.
    const float offsetY = (settings.height - shownHeight) * AnchorVerticalFromTop(settings.alignment);
    const float alignX = AnchorHorizontal(settings.alignment);

    for (std::size_t li = 0; li < result.lines.size(); ++li) {
        LaidLine& line = result.lines[li];
        line.top += offsetY;
        line.x = (settings.width - line.width) * alignX;
        const int first = static_cast<int>(result.glyphs.size());
        float pen = line.x;
        for (int i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            LaidGlyph g = items[i].glyph;
            g.x = pen;
            g.baseline = line.top + line.ascent;
            g.line = static_cast<int>(li);
            pen += g.advance;
            result.glyphs.push_back(g);
        }
        // Changes from an index into the items to one into result.glyphs, so it has to follow the
        // loop above, which still reads the item index.
        line.firstGlyph = first;
    }
    return result;
}

// With wrapping off only explicit line breaks split the text, so this is the width of its widest
// line.
float TextLayout::MeasureWidth(const std::vector<TextRun>& runs, const Font& font) {
    TextLayoutSettings settings;
    settings.wrap = false;
    return Build(runs, font, settings).width;
}

}  // namespace engine
