/*
 * Turns characters into glyphs for layout. Load opens up to four style faces, and only the regular
 * one is required, so the other methods rely on faces_[0] being set. Resolve looks in the style's
 * face, then the regular face, then the shared FontFallback chain, and remembers the choice per
 * style and character. Kerning works on two results of Resolve.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/ui/FontFallback.h"

namespace engine {

std::shared_ptr<Font> Font::Default() {
    // The initialiser runs once, so a failed load leaves null for the rest of the process and is
    // logged a single time.
    static std::shared_ptr<Font> font = [] {
        const std::string dir = "/usr/share/fonts/truetype/dejavu/";
        auto f = Load(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", dir + "DejaVuSans-Oblique.ttf",
                      dir + "DejaVuSans-BoldOblique.ttf");
        if (!f) LogError("The default font (DejaVu Sans) is not installed; labels cannot be measured");
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& regular, const std::string& bold,
                                 const std::string& italic, const std::string& boldItalic) {
    auto regularFace = FontFace::Open(regular);
    if (!regularFace) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->faces_[0] = regularFace;
    const std::string* paths[4] = {&regular, &bold, &italic, &boldItalic};
    for (int i = 1; i < 4; ++i) {
        if (!paths[i]->empty()) font->faces_[i] = FontFace::Open(*paths[i]);
    }
    // Bold italic without its own file prefers the bold face over the italic one.
    if (!font->faces_[3]) font->faces_[3] = font->faces_[1];
    font->name_ = regularFace->familyName();
    return font;
}

const FontFace* Font::Face(FontStyle style) const {
    // The enum value is the slot index. With only an italic file added, BoldAndItalic finds slot 3
    // null, because it was copied from the empty bold slot, and gets the regular face.
    const auto& face = faces_[static_cast<int>(style)];
    return face ? face.get() : faces_[0].get();
}

ResolvedGlyph Font::Resolve(char32_t codePoint, FontStyle style, float pixelSize) const {
    // The key leaves out pixelSize because the glyph index does not depend on it; the advance is
    // worked out on each call.
    auto& cache = cache_[static_cast<int>(style)];
    auto it = cache.find(codePoint);
    if (it == cache.end()) {
        Entry entry;
        const FontFace* own = Face(style);
        if (unsigned g = own->GlyphIndex(codePoint)) {
            entry.face = own;
            entry.glyphIndex = g;
        } else if (unsigned r = faces_[0]->GlyphIndex(codePoint)) {
            entry.face = faces_[0].get();
            entry.glyphIndex = r;
        } else {
            auto match = FontFallback::Get().Find(codePoint);
            // entry.face is a raw pointer, so the entry must hold the shared pointer too. A miss
            // is stored with both null and is not searched for again.
            entry.fallback = match.face;
            entry.face = match.face.get();
            entry.glyphIndex = match.glyphIndex;
        }
        it = cache.emplace(codePoint, std::move(entry)).first;
    }
    ResolvedGlyph result;
    result.face = it->second.face;
    result.glyphIndex = it->second.glyphIndex;
    if (result.face) {
        result.advance = result.face->Advance(result.glyphIndex, pixelSize);
    } else {
        result.missing = true;
        result.advance = MissingGlyphAdvance(pixelSize);
    }
    return result;
}

float Font::Kerning(const ResolvedGlyph& left, const ResolvedGlyph& right, float pixelSize) const {
    // Glyph indices belong to one face, so a pair from two faces has no kerning value.
    if (!kerning || !left.face || left.face != right.face) return 0.0f;
    return left.face->Kerning(left.glyphIndex, right.glyphIndex, pixelSize);
}

float Font::Ascender(float pixelSize) const { return faces_[0]->Ascender(pixelSize); }
float Font::Descender(float pixelSize) const { return faces_[0]->Descender(pixelSize); }
float Font::LineHeight(float pixelSize) const { return faces_[0]->LineHeight(pixelSize); }

}  // namespace engine
