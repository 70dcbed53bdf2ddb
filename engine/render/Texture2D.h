#pragma once
// A CPU-side RGBA8 image that the renderer uploads: decoding (PNG, JPEG and whatever else stb_image
// reads), encoding to PNG and JPEG, and pixel access. Row 0 is the bottom row, as OpenGL expects;
// decoding and encoding flip so that files keep their usual top-down order.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D {
public:
    Texture2D() = default;
    // A texture of the given size filled with transparent black. Negative sizes count as 0.
    Texture2D(int width, int height);

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return width_; }
    int height() const { return height_; }

    // Replaces size and pixels by the decoded image. On bytes that do not decode the texture is left
    // as it was and false is returned; the reason is logged as a warning.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // The width and height an encoded picture declares, read from its header without decoding;
    // false when the bytes are no picture this engine reads.
    static bool ImageSize(std::span<const std::uint8_t> bytes, int& width, int& height);
    std::vector<std::uint8_t> EncodeToPNG() const;
    // quality 1..100 (clamped). Alpha is dropped: JPEG has no alpha channel.
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // Coordinates outside the texture follow wrapMode. A texture without pixels reads as clear.
    Color GetPixel(int x, int y) const;
    // Writes outside the texture are ignored.
    void SetPixel(int x, int y, const Color& color);
    // The whole texture, rows bottom to top.
    std::vector<Color> GetPixels() const;
    // A block of blockWidth x blockHeight pixels whose bottom-left corner is (x, y); parts of the
    // block outside the texture follow wrapMode.
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // Writes a block row by row from the bottom; returns false (and writes nothing) when the
    // block does not lie inside the texture or colors holds fewer than blockWidth*blockHeight.
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    bool SetPixels(std::span<const Color> colors);

    // The same as GetPixels/SetPixels without the float conversion.
    std::vector<Color32> GetPixels32() const;
    bool SetPixels32(std::span<const Color32> colors);

    // Changes the size; the pixels become transparent black.
    void Reinitialize(int width, int height);
    // A copy no wider or taller than maxSide, the aspect kept (each pixel the average of the
    // block it covers); a texture that fits already is copied as it is.
    Texture2D ScaledToFit(int maxSide) const;

    // RGBA8, 4 bytes per pixel, rows bottom to top: what the GL backend uploads.
    std::span<const std::uint8_t> rawData() const { return pixels_; }
    std::span<std::uint8_t> rawData() { return pixels_; }

    // Pixel writes are cheap and unseen by the GPU copy until Apply() bumps the version that the
    // renderer compares with the one it uploaded last.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }

private:
    bool Locate(int& x, int& y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
