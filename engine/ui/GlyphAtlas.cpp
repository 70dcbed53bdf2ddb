/*
 * Packs rasterised glyphs into one RGBA buffer and remembers where each one went. Get looks up the
 * face, glyph and size; on a miss it rasterises, asks Place for room on the current shelf, and
 * copies the pixels with Blit. When Place fails the atlas grows in height, and once it may not
 * grow further it is cleared. Each change to the pixels or the height bumps version_.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFace.h"

namespace engine {

namespace {

// A hollow rectangle the size of a capital letter: visibly "some character is here".
GlyphBitmap MakeBox(int pixelSize) {
    GlyphBitmap box;
    // At 32 pixels the advance is 19, so the box is 17 wide with a bearing of 1, 22 high and has a
    // 2-pixel stroke. bearingY equals the height, so it stands on the baseline.
    box.width = std::max(3, static_cast<int>(Font::MissingGlyphAdvance(static_cast<float>(pixelSize))) - 2);
    box.height = std::max(3, pixelSize * 7 / 10);
    box.bearingX = 1;
    box.bearingY = box.height;
    const int stroke = std::max(1, pixelSize / 16);
    box.coverage.assign(static_cast<std::size_t>(box.width) * box.height, 0);
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            bool edge = x < stroke || y < stroke || x >= box.width - stroke || y >= box.height - stroke;
            if (edge) box.coverage[static_cast<std::size_t>(y) * box.width + x] = 255;
        }
    }
    return box;
}

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas(int width, int height, int maxSize)
    : width_(std::max(16, width)), height_(std::max(16, height)), maxSize_(std::max(maxSize, std::max(width, height))) {
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
}

void GlyphAtlas::Clear() {
    entries_.clear();
    // The gaps between glyphs are never written by Blit, so old pixels must be wiped to keep the
    // padding transparent. The grown height is kept.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = 1;
    shelfY_ = 1;
    shelfHeight_ = 0;
    ++version_;
    ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    // One pixel of padding on every side keeps bilinear sampling from bleeding between glyphs.
    if (shelfX_ + w + 1 > width_) {
        // In a 512-wide atlas with shelfX_ at 500, a 20-wide glyph does not fit; if the shelf is
        // 18 high and starts at 1, the next starts at 20.
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    // A new shelf begun above remains after a failure, so the retry that follows Grow continues
    // from it.
    if (w + 2 > width_ || shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    // The tallest glyph sets how far down the next shelf begins.
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void GlyphAtlas::Grow() {
    // Doubling the height keeps every existing pixel position, so placed glyphs stay valid.
    const int newHeight = height_ * 2;
    pixels_.resize(static_cast<std::size_t>(width_) * newHeight * 4, 0);
    height_ = newHeight;
    ++version_;
}

void GlyphAtlas::Blit(const AtlasGlyph& slot, const std::vector<std::uint8_t>& coverage) {
    for (int row = 0; row < slot.height; ++row) {
        for (int col = 0; col < slot.width; ++col) {
            // Four bytes per pixel: the first pixel of a slot at x 3, y 2 in a 512-wide atlas is
            // at (2 * 512 + 3) * 4 = 4108.
            std::size_t dst = (static_cast<std::size_t>(slot.y + row) * width_ + slot.x + col) * 4;
            pixels_[dst + 0] = 255;
            pixels_[dst + 1] = 255;
            pixels_[dst + 2] = 255;
            pixels_[dst + 3] = coverage[static_cast<std::size_t>(row) * slot.width + col];
        }
    }
    ++version_;
}

const AtlasGlyph& GlyphAtlas::Get(const FontFace* face, unsigned glyphIndex, int pixelSize) {
    // With no face the glyph index is forced to 0, so all missing characters of one size share a
    // single box.
    auto key = std::make_tuple(face ? face->id() : std::uint64_t{0}, face ? glyphIndex : 0u, pixelSize);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;

    GlyphBitmap bitmap;
    bool ok = face ? face->Rasterize(glyphIndex, pixelSize, bitmap) : (bitmap = MakeBox(pixelSize), true);
    AtlasGlyph slot;
    slot.bearingX = bitmap.bearingX;
    slot.bearingY = bitmap.bearingY;
    if (ok && bitmap.width > 0 && bitmap.height > 0) {
        int x = 0;
        int y = 0;
        while (!Place(bitmap.width, bitmap.height, x, y)) {
            // From 512 with a limit of 4096 the height goes to 1024, 2048 and 4096 before a clear.
            // Growing never widens the atlas, so it cannot help a glyph that is too wide.
            if (bitmap.width + 2 > width_ || height_ * 2 > maxSize_) {
                LogWarning("Glyph atlas is full; dropping the cached glyphs and starting again");
                Clear();
                if (!Place(bitmap.width, bitmap.height, x, y)) break;
                continue;
            }
            Grow();
        }
        slot.x = x;
        slot.y = y;
        slot.width = bitmap.width;
        slot.height = bitmap.height;
        // Place hands out positions from 1 upwards, so zeros mean the glyph fitted nowhere; it is
        // remembered as invalid and not copied.
        slot.valid = x > 0 && y > 0;
        if (slot.valid) Blit(slot, bitmap.coverage);
    }
    // Spaces and similar glyphs have no pixels; they are still remembered so they are not
    // rasterised again.
    return entries_.emplace(key, slot).first->second;
}

}  // namespace engine
