// The program with its window backend, as CI runs it: offscreen, no X server, dummy audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

#ifdef CH_HAVE_WINDOW

int RunOffscreen(const std::string& args) {
    return testing_support::RunGame(args, testing_support::Capture::Nothing,
                                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy")
        .status;
}

engine::Texture2D ReadPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture2D image;
    image.LoadImage(bytes);
    return image;
}

// What a screenshot of a drawn scene has and a blank or one-colour frame lacks.
struct PixelStats {
    int colours = 0;          // distinct colours at 5 bits a channel
    float largestShare = 0;   // the commonest of those colours' share of the pixels
    float lumaDeviation = 0;  // standard deviation of the brightness, 0..1
};

PixelStats Measure(const engine::Texture2D& image) {
    std::map<int, int> counts;
    double sum = 0, squares = 0;
    const auto pixels = image.GetPixels32();
    for (const auto& p : pixels) {
        ++counts[(p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3)];
        const double luma = (0.299 * p.r + 0.587 * p.g + 0.114 * p.b) / 255.0;
        sum += luma;
        squares += luma * luma;
    }
    PixelStats stats;
    if (pixels.empty()) return stats;
    stats.colours = static_cast<int>(counts.size());
    int largest = 0;
    for (const auto& [colour, count] : counts) largest = std::max(largest, count);
    const double n = static_cast<double>(pixels.size());
    stats.largestShare = static_cast<float>(largest / n);
    stats.lumaDeviation = static_cast<float>(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))));
    return stats;
}

TEST(WindowRunTest, ScreenshotAfterTheLastFrameShowsTheSceneAtTheWindowsSize) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "start.png";
    ASSERT_EQ(RunOffscreen("--frames 30 --screenshot " + shot.string() + " --data-dir " + dir.Str()), 0);
    engine::Texture2D image = ReadPng(shot);
    EXPECT_EQ(image.width(), 540);
    EXPECT_EQ(image.height(), 960);
    // The room, the character and the start menu: many colours, none covering most of the
    // frame, light and dark parts.
    const PixelStats stats = Measure(image);
    EXPECT_GT(stats.colours, 200);
    EXPECT_LT(stats.largestShare, 0.5f);
    EXPECT_GT(stats.lumaDeviation, 0.08f);

    ASSERT_EQ(RunOffscreen("--frames 5 --window 300x400 --screenshot " + shot.string() + " --data-dir " + dir.Str()), 0);
    image = ReadPng(shot);
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 400);
}

TEST(WindowRunTest, AHeadlessRunDrawsItsScreenshotOffscreenOnItsOwnIntoAFolderMadeForIt) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "new" / "folder" / "menu.png";
    // No display and no SDL_VIDEODRIVER: the program sets up the offscreen renderer itself.
    const auto run = testing_support::RunGame(
        "--headless --fast --frames 30 --window 360x640 --screenshot " + shot.string() + " --data-dir " + dir.Str(),
        testing_support::Capture::OutputAndErrors, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    ASSERT_EQ(run.status, 0) << run.output;
    const engine::Texture2D image = ReadPng(shot);
    EXPECT_EQ(image.width(), 360);
    EXPECT_EQ(image.height(), 640);
    const PixelStats stats = Measure(image);
    EXPECT_GT(stats.colours, 200) << "the scene is drawn, not a blank frame";
    EXPECT_LT(stats.largestShare, 0.5f);
}

TEST(WindowRunTest, AHeadlessScreenshotThatCannotBeDrawnSaysWhatToRunInstead) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "none.png";
    // No GL vendor library can be found, as on a server without Mesa's EGL.
    const auto run = testing_support::RunGame(
        "--headless --fast --frames 3 --screenshot " + shot.string() + " --data-dir " + dir.Str(),
        testing_support::Capture::OutputAndErrors, "env -u DISPLAY __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_NE(run.output.find("companion-house: no screenshot was written to " + shot.string() + ": a headless run draws offscreen"),
              std::string::npos) << run.output;
    EXPECT_NE(run.output.find("run with a display, or under xvfb-run without --headless"), std::string::npos) << run.output;
}

TEST(WindowRunTest, WithoutASoundCardTheGamePlaysSilentlyAndSaysSoInOneLine) {
    testing_support::TempDir dir;
    // An ALSA with no devices at all, as on a machine without a sound card; the sound library
    // would print its own "ALSA lib ..." lines to standard error.
    const auto alsaConfig = dir.Path() / "asound.conf";
    std::ofstream(alsaConfig) << "";
    const auto run = testing_support::RunGame(
        "--frames 5 --data-dir " + (dir.Path() / "data").string(), testing_support::Capture::OutputAndErrors,
        "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=" + alsaConfig.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    std::size_t audioLines = 0;
    for (std::size_t at = run.output.find("audio:"); at != std::string::npos; at = run.output.find("audio:", at + 1)) ++audioLines;
    EXPECT_EQ(audioLines, 1u) << run.output;
    EXPECT_NE(run.output.find("the game plays without sound"), std::string::npos) << run.output;
}

#endif

}  // namespace
