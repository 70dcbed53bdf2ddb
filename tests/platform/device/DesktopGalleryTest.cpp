/*
 * Saves small generated pictures through the desktop gallery into a temporary directory and checks
 * what lands on disk. The album folder is made on demand, a taken file name gets a numbered
 * suffix, and names that are not plain are refused before anything is written. Failures come back
 * as results whose error kind tells bad input from a disk problem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/device/DesktopGallery.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::device::DesktopGallery;
using platform::device::Gallery;

engine::Texture2D Picture(engine::Color color) {
    // Width and height differ so that swapped axes would show up after decoding.
    engine::Texture2D picture(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, color);
    return picture;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesktopGalleryTest : public ::testing::Test {
protected:
    // Declared before gallery because members are initialised in order and the gallery takes this
    // path.
    testing_support::TempDir pictures;
    DesktopGallery gallery{pictures.Path()};
};

TEST_F(DesktopGalleryTest, WritesADecodableJpegIntoTheAlbumFolderItMakes) {
    ASSERT_FALSE(fs::exists(pictures.Path() / "AI"));
    auto saved = gallery.SaveImage(Picture(engine::Color(1, 0, 0, 1)), "AI", "AI-03022024140509.jpg");
    ASSERT_TRUE(saved) << saved.error().text;
    EXPECT_EQ(*saved, pictures.Path() / "AI" / "AI-03022024140509.jpg");
    engine::Texture2D back;
    ASSERT_TRUE(back.LoadImage(Bytes(*saved)));
    EXPECT_EQ(back.width(), 8);
    EXPECT_EQ(back.height(), 6);
    // JPEG is lossy, so the red pixel is checked with margins instead of exact values.
    EXPECT_GT(back.GetPixel(3, 3).r, 0.9f);
    EXPECT_LT(back.GetPixel(3, 3).g, 0.1f);
}

TEST_F(DesktopGalleryTest, AnExistingPictureIsKeptAndTheNewOneTakesTheNextFreeSuffix) {
    const fs::path album = pictures.Path() / "AI";
    auto first = gallery.SaveImage(Picture(engine::Color(1, 0, 0, 1)), "AI", "AI-1.jpg");
    ASSERT_TRUE(first);
    // Taken before the later saves, so the comparison at the end shows whether they changed the
    // first file.
    const std::vector<std::uint8_t> firstBytes = Bytes(*first);
    auto second = gallery.SaveImage(Picture(engine::Color(0, 0, 1, 1)), "AI", "AI-1.jpg");
    auto third = gallery.SaveImage(Picture(engine::Color(0, 1, 0, 1)), "AI", "AI-1.jpg");
    ASSERT_TRUE(second);
    ASSERT_TRUE(third);
    // The suffix goes before the extension and counts up past taken names: AI-1.jpg exists, so
    // AI-1-1.jpg is used, and then AI-1-2.jpg.
    EXPECT_EQ(*second, album / "AI-1-1.jpg");
    EXPECT_EQ(*third, album / "AI-1-2.jpg");
    EXPECT_EQ(Bytes(*first), firstBytes) << "the first picture is untouched";
    EXPECT_NE(Bytes(*second), firstBytes);
}

TEST_F(DesktopGalleryTest, NamesThatCouldLeaveTheAlbumAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* album;
        const char* file;
    };
    // Album and file name are both checked. An absolute album matters because joining a path with
    // "/tmp" on the right discards the left side and gives "/tmp".
    const Case cases[] = {{"AI", "../escape.jpg"}, {"AI", "sub/x.jpg"}, {"AI", "x\\y.jpg"}, {"AI", ""},
                          {"AI", ".."},            {"..", "x.jpg"},     {"/tmp", "x.jpg"},  {"", "x.jpg"}};
    for (const Case& c : cases) {
        auto saved = gallery.SaveImage(Picture(engine::Color::white), c.album, c.file);
        ASSERT_FALSE(saved) << c.album << " / " << c.file;
        EXPECT_EQ(saved.error().kind, engine::ErrorKind::Invalid);
    }
    // Not even the AI folder may appear when only the file name is bad.
    EXPECT_TRUE(fs::is_empty(pictures.Path()));
    // The explicit length keeps the embedded null; built from a plain C string, the view would end
    // after "a".
    EXPECT_FALSE(Gallery::IsPlainName(std::string_view("a\0b", 3)));
    EXPECT_TRUE(Gallery::IsPlainName("AI-03022024140509.jpg"));
}

TEST_F(DesktopGalleryTest, AnAlbumThatCannotBeMadeIsAnIoFailure) {
    // A regular file in the way makes folder creation fail even for root, which a permission
    // change would not do.
    std::ofstream(pictures.Path() / "AI") << "a file where the album folder should be";
    auto saved = gallery.SaveImage(Picture(engine::Color::white), "AI", "AI-1.jpg");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, engine::ErrorKind::Io);
}

TEST_F(DesktopGalleryTest, APictureWithoutPixelsIsRefused) {
    auto saved = gallery.SaveImage(engine::Texture2D(), "AI", "AI-1.jpg");
    ASSERT_FALSE(saved);
    EXPECT_FALSE(fs::exists(pictures.Path() / "AI" / "AI-1.jpg"));
}

}  // namespace
