/*
 * Turns a label's string and style fields into placed glyphs and then into textured quads. Layout
 * requests go through LayoutWith, which picks a font size, and LayoutAt, which parses the string
 * into runs and hands them to TextLayout. The rectangle layout, preferred width and preferred
 * height each have their own cache, checked against a full copy of the inputs, so the public
 * fields can be changed freely without any invalidation call. Populate draws from the cached
 * layout, fetching glyph slots from the atlas shared by all labels.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/ITextOverlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine {

GlyphAtlas& Text::atlas() { return GlyphAtlas::Shared(); }

const Font* Text::activeFont() const {
    if (font) return font.get();
    // Created on first use and then held for the rest of the program, so the raw pointer returned
    // stays valid and compares equal between calls, which the cache keys rely on.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

std::vector<TextRun> Text::Runs(int size) const {
    RichText::Style base;
    base.bold = IsBold(fontStyle);
    base.italic = IsItalic(fontStyle);
    base.size = static_cast<float>(std::max(1, size));
    base.color = color;
    return RichText::Parse(text, base, supportRichText);
}

std::string Text::visibleText() const { return supportRichText ? RichText::StripTags(text) : text; }

Text::CacheKey Text::Key(float width, float height) const {
    // Filled by position, so the order must follow the fields of CacheKey; swapping neighbours of
    // the same type would still compile. Colour belongs here because each laid glyph carries its
    // own.
    return CacheKey{text, activeFont(), fontSize, fontStyle, alignment, supportRichText, horizontalOverflow,
                    verticalOverflow, lineSpacing, bestFit, bestFitMinSize, width, height, color};
}

TextLayoutResult Text::LayoutIn(float width, float height) const {
    return LayoutWith(width, height, verticalOverflow);
}

TextLayoutResult Text::LayoutWith(float width, float height, VerticalWrapMode vertical) const {
    TextLayoutResult laid = LayoutAt(fontSize, width, height, vertical);
    // A bestFitMinSize above fontSize is lowered to fontSize, which leaves nothing to search, so
    // best fit never enlarges text.
    const int smallest = std::max(1, std::min(bestFitMinSize, fontSize));
    // The laid height counts all lines before truncation, so it reveals an overflow even when
    // lines were dropped. A height of zero or less means there is no box to fit.
    if (!bestFit || height <= 0.0f || laid.height <= height || fontSize <= smallest) return laid;
    // The largest size that fits, by halving the range; the height grows with the size.
    int fits = smallest, tooBig = fontSize;
    TextLayoutResult best = LayoutAt(smallest, width, height, vertical);
    if (best.height > height) return best;
    // Throughout the loop, fits is a size known to fit, with its layout in best, and tooBig is one
    // known not to. From 10 and 40 it tries 25; if that fits it tries 32, and if that is too tall,
    // 28, until the two sizes are neighbours.
    while (tooBig - fits > 1) {
        const int middle = (fits + tooBig) / 2;
        TextLayoutResult tried = LayoutAt(middle, width, height, vertical);
        if (tried.height <= height) {
            fits = middle;
            best = std::move(tried);
        } else {
            tooBig = middle;
        }
    }
    return best;
}

TextLayoutResult Text::LayoutAt(int size, float width, float height, VerticalWrapMode vertical) const {
    const Font* f = activeFont();
    if (!f) return {};
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    settings.truncate = vertical == VerticalWrapMode::Truncate;
    settings.alignment = alignment;
    settings.lineSpacing = lineSpacing;
    return TextLayout::Build(Runs(size), *f, settings);
}

// The key holds the rectangle's size but not its position, so moving a label keeps its layout. The
// returned reference points at the cache, and a later call after a change overwrites what it
// refers to.
const TextLayoutResult& Text::layout() const {
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    CacheKey key = Key(r.width, r.height);
    if (!hasCache_ || !(key == cachedKey_)) {
        cached_ = LayoutIn(r.width, r.height);
        cachedKey_ = std::move(key);
        hasCache_ = true;
    }
    return cached_;
}

// Reports each change once, since the new values are stored before returning true; the first call
// also returns true. Alignment and colour are left out because they move or tint glyphs without
// altering the label's sizes.
bool Text::LayoutSettingsChanged() {
    // Compared in place: asked every frame, it must not copy the text when nothing changed.
    Settings& s = settings_;
    const Font* f = activeFont();
    if (settingsKnown_ && s.text == text && s.font == f && s.fontSize == fontSize && s.style == fontStyle &&
        s.rich == supportRichText && s.wrap == horizontalOverflow && s.vertical == verticalOverflow &&
        s.lineSpacing == lineSpacing && s.bestFit == bestFit && s.bestFitMinSize == bestFitMinSize)
        return false;
    s = {text, f, fontSize, fontStyle, supportRichText, horizontalOverflow, verticalOverflow, lineSpacing, bestFit, bestFitMinSize};
    settingsKnown_ = true;
    return true;
}

float Text::preferredWidth() const {
    const Font* f = activeFont();
    if (!f) return 0.0f;
    // The width does not depend on the rectangle, so a fixed -1 stands in for both dimensions and
    // resizing does not force a new measurement.
    CacheKey key = Key(-1.0f, -1.0f);
    if (!hasPreferredWidth_ || !(key == preferredWidthKey_)) {
        preferredWidth_ = TextLayout::MeasureWidth(Runs(fontSize), *f);
        preferredWidthKey_ = std::move(key);
        hasPreferredWidth_ = true;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    // Only the width matters here. The measurement passes a height of 0, which also switches best
    // fit off, so the result is the height at the full fontSize.
    CacheKey key = Key(width, -1.0f);
    if (!hasPreferredHeight_ || !(key == preferredHeightKey_)) {
        // Measuring ignores truncation: the preferred height shows every line.
        preferredHeight_ = LayoutWith(width, 0.0f, VerticalWrapMode::Overflow).height;
        preferredHeightKey_ = std::move(key);
        hasPreferredHeight_ = true;
    }
    return preferredHeight_;
}

void Text::Populate(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const TextLayoutResult& laid = layout();
    GlyphAtlas& glyphs = atlas();
    const float scale = std::max(0.0001f, context.PixelScale());

    // Every glyph is placed in the atlas before any texture coordinate is computed: the atlas may
    // grow while glyphs are added, which changes the normalised coordinates of all of them.
    // A full atlas clears itself while glyphs are added; the pass then starts over once so that
    // every glyph of this label is in the same generation of the atlas.
    std::vector<AtlasGlyph> slots(laid.glyphs.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = glyphs.generation();
        for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
            const LaidGlyph& g = laid.glyphs[i];
            if (g.codePoint == U' ' || g.codePoint == U'\t' || g.codePoint < 0x20) continue;
            const int pixelSize = std::max(1, static_cast<int>(std::lround(g.size * scale)));
            slots[i] = glyphs.Get(g.missing ? nullptr : g.face, g.glyphIndex, pixelSize);
        }
        if (glyphs.generation() == generation) break;
    }
    const float atlasW = static_cast<float>(glyphs.width());
    const float atlasH = static_cast<float>(glyphs.height());
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        const AtlasGlyph* slot = &slots[i];
        if (!slot->valid) continue;
        const LaidGlyph& g = laid.glyphs[i];
        // Must round as the atlas request above does, or the quad would not match the bitmap. Size
        // 15 at scale 1.5 gives 22.5, rasterised at 23 pixels, so each pixel covers about 0.652
        // units.
        const float pixelSize = std::max(1.0f, std::round(g.size * scale));
        // Glyphs are rasterised at whole pixel sizes; this maps their pixels back to layout units.
        const float unitsPerPixel = g.size / pixelSize;
        const float left = r.xMin() + g.x + slot->bearingX * unitsPerPixel;
        // The baseline is measured downwards from the box's top while the rectangle's y grows
        // upwards, hence the subtraction. With yMax 50, baseline 12, bearingY 10 and one unit per
        // pixel, the glyph's top is at 48.
        const float top = r.yMax() - g.baseline + slot->bearingY * unitsPerPixel;
        const float right = left + slot->width * unitsPerPixel;
        const float bottom = top - slot->height * unitsPerPixel;
        const float u0 = slot->x / atlasW;
        const float u1 = (slot->x + slot->width) / atlasW;
        const float v0 = slot->y / atlasH;
        const float v1 = (slot->y + slot->height) / atlasH;
        const Vector2 corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
        const Vector2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        // The tint is multiplied in at draw time and is not part of the cache key, so a change of
        // tint alone needs no new layout.
        context.AddQuad(corners, uvs, g.color * tint(), UIQuadSource::Glyph, nullptr, &glyphs);
    }
    // Runs after the glyph quads are added, so whatever the overlay adds to the list is drawn on
    // top of the text.
    if (auto* o = dynamic_cast<ITextOverlay*>(overlay.get())) o->PopulateOverlay(context, *this);
}

}  // namespace engine
