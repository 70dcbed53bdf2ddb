// The program with its window backend, as CI runs it: offscreen, no X server, dummy audio.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/support/TempDir.h"

namespace {

#ifdef CH_HAVE_WINDOW

int RunOffscreen(const std::string& args) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(CH_GAME_BINARY) + " " + args + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

engine::Texture2D ReadPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Texture2D image;
    image.LoadImage(bytes);
    return image;
}

TEST(WindowRunTest, ScreenshotAfterTheLastFrameHasTheWindowsSize) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "start.png";
    ASSERT_EQ(RunOffscreen("--frames 30 --screenshot " + shot.string() + " --data-dir " + dir.Str()), 0);
    engine::Texture2D image = ReadPng(shot);
    EXPECT_EQ(image.width(), 540);
    EXPECT_EQ(image.height(), 960);

    ASSERT_EQ(RunOffscreen("--frames 5 --window 300x400 --screenshot " + shot.string() + " --data-dir " + dir.Str()), 0);
    image = ReadPng(shot);
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 400);
}

TEST(WindowRunTest, AHeadlessRunHasNoScreenshotToGive) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "none.png";
    EXPECT_EQ(RunOffscreen("--headless --fast --frames 3 --screenshot " + shot.string() + " --data-dir " + dir.Str()), 1);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

#endif

}  // namespace
