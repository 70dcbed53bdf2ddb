/*
 * Checks a texture's pixel storage: encoding and loading images, reading and writing blocks, reads
 * outside the edges and the version that tells when to upload. Rows run from the bottom up in
 * memory, while image files start at the top, so the PNG test also decodes the file with stb_image
 * to see the flip itself. Refused loads and writes must leave the pixels as they were.
 */
#include <cstdlib>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture2D;

// A small image whose every pixel differs, alpha included, so any flip, swap or shift shows.
Texture2D Pattern(int w, int h) {
    Texture2D tex(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The channels fit a byte at the sizes used here: in a 4 by 3 texture the last pixel
            // is (121, 122, 150, 165). From x = 7 red would wrap round, 281 becoming 25.
            const Color32 c(static_cast<std::uint8_t>(40 * x + 1), static_cast<std::uint8_t>(60 * y + 2),
                            static_cast<std::uint8_t>(200 - 10 * (x + y)), static_cast<std::uint8_t>(255 - 30 * x));
            tex.SetPixel(x, y, Color(c));
        }
    }
    return tex;
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndTheBottomRowFirst) {
    Texture2D tex = Pattern(4, 3);
    const std::vector<std::uint8_t> png = tex.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    ASSERT_EQ(back.width(), 4);
    ASSERT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());

    // In the file the top row comes first, so texture row 0 (the bottom) is the file's last row.
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so a row is w * 4 bytes. The buffer
    // belongs to stb_image and has to go back through stbi_image_free.
    stbi_uc* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    const Color32 bottomLeft = tex.GetPixels32()[0];
    // Skips h - 1 rows: for 4 by 3 that is 2 * 4 * 4 = 32 bytes.
    const stbi_uc* lastRow = raw + static_cast<std::size_t>(h - 1) * w * 4;
    EXPECT_EQ(Color32(lastRow[0], lastRow[1], lastRow[2], lastRow[3]), bottomLeft);
    stbi_image_free(raw);
}

TEST(Texture2DTest, JpegRoundTripIsCloseAndOpaque) {
    Texture2D tex(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) tex.SetPixel(x, y, Color(x / 31.0f, y / 15.0f, 0.5f, 0.5f));
    // The gradient is smooth, so lossy coding stays close to it. Its alpha of one half cannot be
    // kept by JPEG and must come back as 255.
    const std::vector<std::uint8_t> jpg = tex.EncodeToJPG(95);
    ASSERT_FALSE(jpg.empty());
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);

    Texture2D back;
    ASSERT_TRUE(back.LoadImage(jpg));
    ASSERT_EQ(back.width(), 32);
    ASSERT_EQ(back.height(), 16);
    const auto a = tex.GetPixels32(), b = back.GetPixels32();
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bytes widen to int before the subtraction, so a negative difference is not lost.
        // Alpha is left out because it is expected to change.
        worst = std::max({worst, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        EXPECT_EQ(b[i].a, 255);
    }
    EXPECT_LE(worst, 12);
}

TEST(Texture2DTest, BytesThatAreNoImageLeaveTheTextureAsItWas) {
    // Has to exist before the loads so that it catches their warnings.
    testing_support::LogCapture log;
    Texture2D tex = Pattern(2, 2);
    const auto before = tex.GetPixels32();
    // Begins like a PNG and then breaks off, so a look at the first few bytes would not be enough
    // to refuse it.
    const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(tex.LoadImage(junk));
    EXPECT_FALSE(tex.LoadImage({}));
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(tex.GetPixels32(), before);
    // Two failed loads give two warnings, so empty input is reported too.
    EXPECT_EQ(log.Warnings(), 2);
}

TEST(Texture2DTest, BlocksAreWrittenAndReadInPlace) {
    Texture2D tex(4, 4);
    const std::vector<Color> block = {Color::red, Color::green, Color::blue, Color::white};
    // Covers columns 1 to 2 and rows 2 to 3, so the third entry, blue, lands at (1, 3).
    ASSERT_TRUE(tex.SetPixels(1, 2, 2, 2, block));
    EXPECT_EQ(tex.GetPixels(1, 2, 2, 2), block);
    // Row-major from the bottom: the second entry is to the right of the first.
    EXPECT_EQ(tex.GetPixel(2, 2), Color::green);
    EXPECT_EQ(tex.GetPixel(1, 3), Color::blue);
    EXPECT_EQ(tex.GetPixel(0, 2), Color::clear);
    EXPECT_EQ(tex.GetPixel(3, 3), Color::clear);

    // Refused as a whole and not clipped: (3, 3) lies inside the texture and must still be clear
    // afterwards.
    EXPECT_FALSE(tex.SetPixels(3, 3, 2, 2, block));  // sticks out of the texture
    EXPECT_FALSE(tex.SetPixels(0, 0, 2, 3, block));  // too few colours
    EXPECT_EQ(tex.GetPixel(3, 3), Color::clear);
}

TEST(Texture2DTest, ReadsOutsideFollowTheWrapMode) {
    Texture2D tex(2, 1);
    tex.SetPixel(0, 0, Color::red);
    tex.SetPixel(1, 0, Color::blue);
    // Writes do not follow the wrap mode. Were this one clamped to x = 1, the read at (7, 3) below
    // would give green.
    tex.SetPixel(5, 0, Color::green);  // ignored
    tex.wrapMode = engine::TextureWrapMode::Clamp;
    EXPECT_EQ(tex.GetPixel(-1, 0), Color::red);
    EXPECT_EQ(tex.GetPixel(7, 3), Color::blue);
    tex.wrapMode = engine::TextureWrapMode::Repeat;
    // -1 must wrap to 1 in a width of 2. The plain C++ remainder of -1 by 2 is -1, so wrapping
    // needs a correction for negatives.
    EXPECT_EQ(tex.GetPixel(-1, 0), Color::blue);
    EXPECT_EQ(tex.GetPixel(2, 0), Color::red);
}

TEST(Texture2DTest, ApplyAndResizeTellTheUploaderToUploadAgain) {
    Texture2D tex(2, 2);
    const auto v0 = tex.version();
    tex.SetPixel(0, 0, Color::red);
    // Setting a pixel does not raise the version by itself, so many writes can share one upload
    // after Apply().
    EXPECT_EQ(tex.version(), v0);
    tex.Apply();
    const auto v1 = tex.version();
    EXPECT_GT(v1, v0);
    tex.Reinitialize(3, 1);
    EXPECT_GT(tex.version(), v1);
    // 3 by 1 pixels at four bytes each make 12.
    EXPECT_EQ(tex.rawData().size(), 12u);
}

}  // namespace
