#pragma once
// A font family for labels: one face per style (regular, bold, italic, bold italic), sized in
// pixels at the time of the query. It resolves each character to a glyph, falling back to other
// installed fonts and finally to a visible box, so measuring never drops a character. Shares its
// faces with other fonts opened from the same files.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/FontFace.h"
#include "engine/ui/FontStyle.h"

namespace engine {

// One character resolved for layout. A missing glyph has no face and is drawn as a box.
struct ResolvedGlyph {
    const FontFace* face = nullptr;
    unsigned glyphIndex = 0;
    float advance = 0.0f;
    bool missing = false;
};

class Font {
public:
    // The default family: DejaVu Sans with its bold and oblique faces. Null only when the font
    // package is not installed (logged).
    static std::shared_ptr<Font> Default();
    // Styles without a file fall back to the regular face. Null when the regular face fails.
    static std::shared_ptr<Font> Load(const std::string& regular, const std::string& bold = {},
                                      const std::string& italic = {},
                                      const std::string& boldItalic = {});

    ResolvedGlyph Resolve(char32_t codePoint, FontStyle style, float pixelSize) const;
    // Pair adjustment between two resolved glyphs; 0 unless kerning is on and both come from
    // the same face. Off by default so that a run measures as the plain sum of its advances.
    float Kerning(const ResolvedGlyph& left, const ResolvedGlyph& right, float pixelSize) const;

    float Ascender(float pixelSize) const;
    float Descender(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    // Width of the box drawn for a character no installed font has.
    static float MissingGlyphAdvance(float pixelSize) { return pixelSize * 0.6f; }

    const FontFace* Face(FontStyle style) const;
    const std::string& name() const { return name_; }

    bool kerning = false;

private:
    Font() = default;

    std::shared_ptr<FontFace> faces_[4];
    std::string name_;
    struct Entry {
        std::shared_ptr<FontFace> fallback;  // keeps a fallback face alive while cached
        const FontFace* face = nullptr;
        unsigned glyphIndex = 0;
    };
    mutable std::unordered_map<char32_t, Entry> cache_[4];
};

}  // namespace engine
