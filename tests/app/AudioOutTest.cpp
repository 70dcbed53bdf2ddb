#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ReadFile;

// Runs the real program headless in real time (so the speech thread keeps pace with the game).
int RunGame(const std::string& args, const std::string& environment = {}) {
    return testing_support::RunGame("--headless " + args, testing_support::Capture::Nothing, environment).status;
}

float Peak(const engine::AudioClip& clip, float from, float to) {
    float peak = 0;
    const int end = std::min(clip.samples(), static_cast<int>(to * static_cast<float>(clip.frequency())));
    for (int i = static_cast<int>(from * static_cast<float>(clip.frequency())); i < end; ++i)
        peak = std::max(peak, std::fabs(clip.Sample(i, 0)));
    return peak;
}

TEST(AudioOutTest, AHeadlessRunWritesTheSpokenGreetingToTheWavFile) {
    testing_support::TempDir dir;
    const auto wav = dir.Path() / "run.wav";
    // The run lasts three seconds of game time, however long a loaded machine takes to get there
    // (a --seconds limit counts real time, which a slow start eats into).
    const auto script = dir.Path() / "three-seconds.script";
    std::ofstream(script) << "wait 3\n";
    // Real time: the espeak-ng voice, which is ready within the second the menu waits on any
    // machine (the neural voice's model takes a second or two to build on a loaded one).
    const auto config = dir.Path() / "espeak.json";
    std::ofstream(config) << R"({"voice": {"model": "voices/en-female-1"}})";
    ASSERT_EQ(RunGame("--data-dir " + dir.Str() + " --config " + config.string() + " --script " + script.string() +
                      " --audio-out " + wav.string()),
              0);

    const auto decoded = engine::AudioClip::FromWav(ReadFile(wav), "run");
    ASSERT_TRUE(decoded) << decoded.error().text;
    const auto clip = *decoded;
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->channels(), 2);
    // Everything the mixer played over the run, frame for frame: the script's three seconds and
    // the frames before it started (scene 0 and the first frame of scene 1, each at most 0.25 s).
    EXPECT_GE(clip->length(), 3.0f);
    EXPECT_LE(clip->length(), 3.0f + 3 * 0.25f);
    // The start menu waits a second before its first line, then the character speaks it.
    EXPECT_EQ(Peak(*clip, 0.0f, 0.9f), 0.0f);
    EXPECT_GT(Peak(*clip, 1.0f, 3.0f), 0.1f) << "the greeting is heard";
}

// Game time runs ahead of the speech thread in a --fast run; the run waits for speech so the
// greeting sounds the same in every run, on a quiet machine or a loaded one.
// The espeak-ng voice is used here because it makes the same samples for the same text; the neural
// voice draws noise anew in every run (see NeuralVoiceRunTest for its timing and sound).
TEST(AudioOutTest, AFastRunSpeaksTheFirstGreetingLineWhenItIsDueInEveryRun) {
    std::vector<std::string> runs;
    testing_support::TempDir configDir;
    const auto config = configDir.Path() / "espeak.json";
    std::ofstream(config) << R"({"voice": {"model": "voices/en-female-1"}})";
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        testing_support::TempDir dir;
        const auto wav = dir.Path() / "run.wav";
        ASSERT_EQ(RunGame("--fast --seconds 2.5 --data-dir " + dir.Str() + " --config " + config.string() + " --audio-out " +
                          wav.string()),
                  0);
        const auto clip = engine::AudioClip::FromWav(ReadFile(wav), "run");
        ASSERT_TRUE(clip) << clip.error().text;
        EXPECT_EQ(Peak(**clip, 0.0f, 0.99f), 0.0f) << "nothing before the line is due";
        EXPECT_GT(Peak(**clip, 1.0f, 1.5f), 0.1f) << "the first line is heard as it is shown";
        runs.push_back(ReadFile(wav));
    }
    for (const auto& run : runs) EXPECT_TRUE(run == runs.front()) << "every fast run plays the same samples";
}

TEST(AudioOutTest, AFileThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
    testing_support::TempDir dir;
    const auto wav = dir.Path() / "no-such-folder" / "run.wav";
    EXPECT_EQ(RunGame("--fast --frames 30 --data-dir " + dir.Str() + " --audio-out " + wav.string()), 0);
    EXPECT_FALSE(std::filesystem::exists(wav));
    EXPECT_NE(ReadFile(dir.Path() / "companion-house.log").find(wav.string()), std::string::npos)
        << "the log names the file that could not be written";
}

struct VoiceModelSetting {
    const char* label;
    const char* config;       // --config file contents, or null for none
    const char* environment;  // prefix of the command line
};

// A model that is neither packed, a .onnx file nor a hub repository: one line says so and the
// packed espeak-ng voice speaks the greeting instead.
TEST(AudioOutTest, AConfiguredVoiceModelThatCannotBeHadIsReportedOnceAndEspeakNgSpeaks) {
    const VoiceModelSetting cases[] = {
        {"config file", R"({"voice": {"model": "voices/nobody"}})", ""},
        {"environment over config", R"({"voice": {"model": "voices/en-male-1"}})", "COMPANION_VOICE_MODEL=voices/nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempDir dir;
        const auto config = dir.Path() / "config.json";
        std::ofstream(config) << c.config;
        const auto wav = dir.Path() / "run.wav";
        const auto script = dir.Path() / "three-seconds.script";
        std::ofstream(script) << "wait 3\n";
        ASSERT_EQ(RunGame("--fast --data-dir " + dir.Str() + " --config " + config.string() + " --script " + script.string() +
                              " --audio-out " + wav.string(),
                          c.environment),
                  0);
        const std::string log = ReadFile(dir.Path() / "companion-house.log");
        EXPECT_NE(log.find("\"voices/nobody\" is not packed with the game"), std::string::npos) << log;
        EXPECT_NE(log.find("the espeak-ng voice \"voices/en-female-1\" speaks instead"), std::string::npos) << log;
        const auto clip = engine::AudioClip::FromWav(ReadFile(wav), "run").ValueOr(nullptr);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(Peak(*clip, 1.0f, 3.0f), 0.1f) << "the greeting is spoken by espeak-ng";
    }
}

}  // namespace
