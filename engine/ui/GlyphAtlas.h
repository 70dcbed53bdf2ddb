#pragma once
// The texture that label glyphs are drawn from: glyphs are rasterised on first use into one RGBA
// buffer (white, coverage in alpha) packed in shelves. The renderer uploads the buffer again
// whenever `version()` changes. Owns the pixels; entries stay valid until the atlas is cleared.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine {

class FontFace;

struct AtlasGlyph {
    // Pixel rectangle in the atlas (x, y from the top-left corner of the buffer).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Placement relative to the pen on the baseline, in pixels at the rasterised size.
    int bearingX = 0;
    int bearingY = 0;
    bool valid = false;
};

class GlyphAtlas {
public:
    // The atlas that labels share.
    static GlyphAtlas& Shared();

    explicit GlyphAtlas(int width = 512, int height = 512, int maxSize = 4096);

    // Rasterises on first request. A null face gives the box drawn for missing characters.
    const AtlasGlyph& Get(const FontFace* face, unsigned glyphIndex, int pixelSize);
    // Forgets every glyph (when a face closes or the atlas is full at its largest size).
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // RGBA8, top row first
    std::uint64_t version() const { return version_; }
    // Bumped by Clear: entries fetched before a change of generation are no longer in the atlas.
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return entries_.size(); }

private:
    bool Place(int w, int h, int& x, int& y);
    void Grow();
    void Blit(const AtlasGlyph& slot, const std::vector<std::uint8_t>& coverage);

    int width_;
    int height_;
    int maxSize_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t generation_ = 1;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
    std::map<std::tuple<std::uint64_t, unsigned, int>, AtlasGlyph> entries_;
};

}  // namespace engine
