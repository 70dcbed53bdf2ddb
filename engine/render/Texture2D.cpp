/*
 * Keeps an image as one tightly packed byte array, bottom row first, and converts it to and from
 * encoded files, colours and smaller copies. Pixel (x, y) starts at byte (y * width + x) * 4, and
 * the methods here that index pixels rely on the array matching width_ and height_. Reads pass
 * through Locate, which applies the wrap mode, while writes are checked against the real bounds.
 * Reinitialize and LoadImage raise the version themselves; the pixel setters do not, so a batch of
 * writes has to end with Apply.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// GetPixels32 and SetPixels32 copy whole arrays with memcpy, which would misplace pixels if the
// struct had padding.
static_assert(sizeof(Color32) == 4, "Color32 must map onto the RGBA8 pixel bytes");

// Callback for the stb writers, with the output vector as context. It appends because an encoder
// may deliver the file in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Files store rows top to bottom; the texture keeps them bottom to top.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* pixels, int width, int height) {
    // With 3 rows, row 0 lands in row 2 and row 1 stays. Flipping twice restores the order, so
    // decoding and encoding share this function.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(stride * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        std::memcpy(flipped.data() + stride * static_cast<std::size_t>(height - 1 - row),
                    pixels + stride * static_cast<std::size_t>(row), stride);
    }
    return flipped;
}

// Brings a coordinate into 0..size-1; size must be positive. In C++ the remainder keeps the sign
// of v, hence the correction: with size 4, repeating -1 gives 3 and 5 gives 1.
int Wrap(int v, int size, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
    const int m = v % size;
    return m < 0 ? m + size : m;
}

}  // namespace

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    ++version_;
}

bool Texture2D::ImageSize(std::span<const std::uint8_t> bytes, int& width, int& height) {
    // stb takes the length as an int, so a larger buffer is refused before the cast could change
    // its value.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    int channels = 0;
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        LogWarning("Texture2D::LoadImage: no image data");
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every image to RGBA, whatever the file holds; channels receives
    // the file's own count and is not used.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                             &channels, 4);
    if (!decoded) {
        LogWarning(std::string("Texture2D::LoadImage: cannot decode image: ") + stbi_failure_reason());
        return false;
    }
    // Members change only after decoding has succeeded, which is what leaves the texture intact on
    // failure.
    width_ = w;
    height_ = h;
    pixels_ = FlipRows(decoded, w, h);
    stbi_image_free(decoded);
    ++version_;
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    const std::vector<std::uint8_t> rows = FlipRows(pixels_.data(), width_, height_);
    if (!stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, rows.data(), width_ * 4)) {
        LogWarning("Texture2D::EncodeToPNG: encoding failed");
        // Drops whatever was appended before the failure, so callers see an empty vector instead
        // of a partial file.
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    const std::vector<std::uint8_t> rows = FlipRows(pixels_.data(), width_, height_);
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 4, rows.data(),
                                std::clamp(quality, 1, 100))) {
        LogWarning("Texture2D::EncodeToJPG: encoding failed");
        out.clear();
    }
    return out;
}

// Rewrites x and y in place to a stored pixel. The size check comes first because Wrap would
// otherwise divide by zero in Repeat mode.
bool Texture2D::Locate(int& x, int& y) const {
    if (width_ == 0 || height_ == 0) return false;
    x = Wrap(x, width_, wrapMode);
    y = Wrap(y, height_, wrapMode);
    return true;
}

Texture2D Texture2D::ScaledToFit(int maxSide) const {
    if (maxSide <= 0 || (width_ <= maxSide && height_ <= maxSide)) return *this;
    const double scale = static_cast<double>(maxSide) / std::max(width_, height_);
    // Rounds to the nearest size: 400 x 200 with maxSide 100 becomes 100 x 50. The minimum of 1
    // keeps a very thin image from vanishing: 1000 x 1 becomes 100 x 1.
    const int w = std::max(1, static_cast<int>(width_ * scale + 0.5));
    const int h = std::max(1, static_cast<int>(height_ * scale + 0.5));
    Texture2D out(w, h);
    out.name = name;
    out.filterMode = filterMode;
    out.wrapMode = wrapMode;
    for (int y = 0; y < h; ++y) {
        // Source rows y0 up to but excluding y1 feed output row y. Shrinking 5 rows to 2 gives
        // 0..1 and 2..4, so no row is skipped or counted twice. The product is taken in 64 bits to
        // avoid int overflow.
        const int y0 = static_cast<int>(static_cast<long long>(y) * height_ / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height_ / h));
        for (int x = 0; x < w; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * width_ / w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * width_ / w));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(sy) * width_ + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const auto count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint8_t* q = &out.pixels_[(static_cast<std::size_t>(y) * w + x) * 4];
            // Adding half the count rounds to nearest instead of down: a sum of 7 over 4 pixels
            // gives 9 / 4 = 2.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    ++out.version_;
    return out;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!Locate(x, y)) return Color(0, 0, 0, 0);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    // Coordinates are not wrapped here, unlike in GetPixel, so a write past an edge cannot land on
    // the opposite side.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const Color32 c(color);
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (blockWidth <= 0 || blockHeight <= 0) return out;
    out.reserve(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
    for (int row = 0; row < blockHeight; ++row) {
        // Each pixel is wrapped separately, so in Repeat mode a block across the right edge
        // continues from the left one. A texture without pixels yields a full block of clear
        // colours.
        for (int col = 0; col < blockWidth; ++col) out.push_back(GetPixel(x + col, y + row));
    }
    return out;
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    if (blockWidth < 0 || blockHeight < 0 || x < 0 || y < 0 || x + blockWidth > width_ ||
        y + blockHeight > height_) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    // Both checks run before the first write. Surplus colours are ignored, and an empty block
    // within the bounds succeeds without writing.
    if (colors.size() < count) return false;
    for (int row = 0; row < blockHeight; ++row) {
        for (int col = 0; col < blockWidth; ++col) {
            // The source is packed by block width, not texture width: in a block 4 wide, row 1,
            // column 2 reads colors[6].
            SetPixel(x + col, y + row, colors[static_cast<std::size_t>(row) * blockWidth + col]);
        }
    }
    return true;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out(pixels_.size() / 4);
    std::memcpy(out.data(), pixels_.data(), out.size() * 4);
    return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    const std::size_t count = pixels_.size() / 4;
    // Needs at least one colour per pixel; extra ones are ignored, and a shorter span changes
    // nothing.
    if (colors.size() < count) return false;
    std::memcpy(pixels_.data(), colors.data(), count * 4);
    return true;
}

bool Texture2D::SetPixels(std::span<const Color> colors) { return SetPixels(0, 0, width_, height_, colors); }

}  // namespace engine
