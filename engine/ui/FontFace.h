#pragma once
// One font file opened through FreeType: character lookup, advances and vertical metrics at any
// pixel size (scaled from the design units, so measurement is exact and needs no window), and
// rasterisation of single glyphs for the glyph atlas. Faces are shared and live as long as any
// Font holds them; use them from the main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FreeTypeLibrary;

// A rendered glyph: 8-bit coverage, rows top to bottom, and its placement relative to the pen
// position on the baseline (bearingY is the distance from the baseline up to the top row).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int bearingX = 0;
    int bearingY = 0;
    std::vector<std::uint8_t> coverage;
};

class FontFace {
public:
    // Opens the file (or returns the already open face); null with a logged warning when the
    // file is missing or is not a font.
    static std::shared_ptr<FontFace> Open(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    // Unique for the process's lifetime, unlike the address, which a later face may reuse.
    std::uint64_t id() const { return id_; }
    const std::string& familyName() const { return family_; }
    // 0 when the face has no glyph for the character.
    unsigned GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

    float Advance(unsigned glyphIndex, float pixelSize) const;
    // Pair adjustment from the face's kerning table (0 when it has none).
    float Kerning(unsigned left, unsigned right, float pixelSize) const;
    float Ascender(float pixelSize) const;
    // Negative: the distance below the baseline.
    float Descender(float pixelSize) const;
    float LineHeight(float pixelSize) const;

    bool Rasterize(unsigned glyphIndex, int pixelSize, GlyphBitmap& out) const;

private:
    FontFace(std::shared_ptr<FreeTypeLibrary> library, void* face, std::string path);

    std::shared_ptr<FreeTypeLibrary> library_;
    void* face_ = nullptr;  // FT_Face, kept opaque so FreeType stays out of the headers
    std::string path_;
    std::string family_;
    std::uint64_t id_ = 0;
    float unitsPerEm_ = 2048.0f;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    float height_ = 0.0f;
    bool hasKerning_ = false;
    mutable std::unordered_map<unsigned, float> advanceUnits_;
    mutable int currentPixelSize_ = 0;
};

}  // namespace engine
