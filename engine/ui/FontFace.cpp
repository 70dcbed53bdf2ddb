/*
 * Opens font files through FreeType and answers metric and bitmap queries on them. Open shares one
 * FontFace per path through a table of weak pointers, and the constructor copies the design-unit
 * metrics out of the FreeType face. Measuring scales those units by pixelSize / unitsPerEm_, while
 * Rasterize sets a real pixel size on the same FreeType face. The two therefore share state, which
 * currentPixelSize_ tracks.
 */
#include "engine/ui/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/ui/FreeTypeLibrary.h"

namespace engine {

namespace {

FT_Face Ft(void* face) { return static_cast<FT_Face>(face); }

// Open faces by path. Weak, so a face closes when the last font using it goes away.
std::map<std::string, std::weak_ptr<FontFace>>& OpenFaces() {
    static std::map<std::string, std::weak_ptr<FontFace>> faces;
    return faces;
}

std::mutex& OpenFacesMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& path) {
    // Held through both lookup and opening, so two threads asking for the same path cannot each
    // open it. An expired entry falls through and is overwritten below.
    std::lock_guard<std::mutex> lock(OpenFacesMutex());
    auto& faces = OpenFaces();
    if (auto it = faces.find(path); it != faces.end()) {
        if (auto face = it->second.lock()) return face;
    }
    auto library = FreeTypeLibrary::Get();
    if (!library->handle()) return nullptr;
    FT_Face face = nullptr;
    {
        std::lock_guard<std::mutex> libLock(library->mutex());
        // Opening and closing faces changes the library's own list of faces, hence its mutex here
        // and around each FT_Done_Face.
        if (FT_New_Face(static_cast<FT_Library>(library->handle()), path.c_str(), 0, &face) != 0) {
            LogWarning("Font file could not be opened: " + path);
            return nullptr;
        }
    }
    // The metrics need design units, which a bitmap-only font lacks. No FontFace owns the handle
    // yet, so it is closed by hand.
    if (!FT_IS_SCALABLE(face)) {
        LogWarning("Font file is not a scalable font: " + path);
        std::lock_guard<std::mutex> libLock(library->mutex());
        FT_Done_Face(face);
        return nullptr;
    }
    std::shared_ptr<FontFace> result(new FontFace(library, face, path));
    faces[path] = result;
    return result;
}

FontFace::FontFace(std::shared_ptr<FreeTypeLibrary> library, void* face, std::string path)
    : library_(std::move(library)), face_(face), path_(std::move(path)) {
    // Ids start at 1, which leaves 0 free for GlyphAtlas to use as the key of a null face.
    static std::atomic<std::uint64_t> nextId{1};
    id_ = nextId++;
    FT_Face f = Ft(face_);
    family_ = f->family_name ? f->family_name : "";
    unitsPerEm_ = f->units_per_EM > 0 ? static_cast<float>(f->units_per_EM) : 2048.0f;
    ascender_ = static_cast<float>(f->ascender);
    descender_ = static_cast<float>(f->descender);
    height_ = static_cast<float>(f->height);
    hasKerning_ = FT_HAS_KERNING(f);
}

FontFace::~FontFace() {
    // library_ is released only after this body ends, so the face is closed and the mutex unlocked
    // while the library still exists.
    std::lock_guard<std::mutex> lock(library_->mutex());
    FT_Done_Face(Ft(face_));
}

unsigned FontFace::GlyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(Ft(face_), static_cast<FT_ULong>(codePoint));
}

float FontFace::Advance(unsigned glyphIndex, float pixelSize) const {
    // Cached in design units, so one entry serves every size: 1024 units in a 2048-unit em at 20
    // pixels give 10. A glyph that fails to load is cached as 0.
    auto it = advanceUnits_.find(glyphIndex);
    if (it == advanceUnits_.end()) {
        float units = 0.0f;
        if (FT_Load_Glyph(Ft(face_), glyphIndex, FT_LOAD_NO_SCALE) == 0) {
            units = static_cast<float>(Ft(face_)->glyph->advance.x);
        }
        // Loading unscaled disturbs the size the rasteriser last set.
        currentPixelSize_ = 0;
        it = advanceUnits_.emplace(glyphIndex, units).first;
    }
    return it->second * pixelSize / unitsPerEm_;
}

float FontFace::Kerning(unsigned left, unsigned right, float pixelSize) const {
    if (!hasKerning_ || left == 0 || right == 0) return 0.0f;
    FT_Vector delta{};
    if (FT_Get_Kerning(Ft(face_), left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0.0f;
    return static_cast<float>(delta.x) * pixelSize / unitsPerEm_;
}

float FontFace::Ascender(float pixelSize) const { return ascender_ * pixelSize / unitsPerEm_; }
float FontFace::Descender(float pixelSize) const { return descender_ * pixelSize / unitsPerEm_; }
float FontFace::LineHeight(float pixelSize) const { return height_ * pixelSize / unitsPerEm_; }

bool FontFace::Rasterize(unsigned glyphIndex, int pixelSize, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    if (pixelSize <= 0) return false;
    FT_Face f = Ft(face_);
    // Advance resets the remembered size to 0, which no valid request equals, so the size is set
    // again after measuring.
    if (currentPixelSize_ != pixelSize) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        currentPixelSize_ = pixelSize;
    }
    if (FT_Load_Glyph(f, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.bearingX = f->glyph->bitmap_left;
    out.bearingY = f->glyph->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Source rows are pitch bytes apart, which may include padding; the output is packed at
        // exactly width bytes per row.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                value = row[x];
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: x = 10 reads byte 1 with mask 0x20.
                value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
            out.coverage[static_cast<std::size_t>(y) * out.width + x] = value;
        }
    }
    return true;
}

}  // namespace engine
