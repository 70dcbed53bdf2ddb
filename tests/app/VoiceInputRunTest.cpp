/*
 * Runs the game headless as a separate process on a script that plays prepared sound files into
 * the chat's voice input, and checks what the game says about each. WriteWav makes the sounds,
 * which must be on disk before Play starts the game and returns its exit status and output. Screen
 * text is checked by expect lines inside the script; the tests then look at the exit status, the
 * output and a dump of the chats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::Capture;

// `seconds` of interleaved sound at `rate`: a 220 Hz voice-like tone swelling four times a
// second, silence, or white noise.
enum class Sound { Tone, Silence, Noise };

void WriteWav(const std::filesystem::path& file, Sound sound, double seconds, int rate, int channels) {
    // The count is cut to whole frames: 1.5 s at 22050 gives 33075, and 0 s gives none, leaving a
    // file that is a header without samples.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples;
    samples.reserve(frames * static_cast<size_t>(channels));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        float value = 0;
        // The factor in brackets moves between 0.2 and 1.0, so the tone's peak swings between 0.1
        // and 0.5 and never fades to silence.
        if (sound == Sound::Tone) value = static_cast<float>(0.5 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 4 * t)));
        if (sound == Sound::Noise) value = noise(random);
        for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    // The header comes first and states the data size, so that is worked out beforehand at two
    // bytes a sample: 2 s of stereo at 44100 is 176400 samples, 352800 bytes.
    std::vector<std::uint8_t> bytes = engine::WavFile::Header16(channels, rate, static_cast<std::uint32_t>(samples.size() * 2));
    engine::WavFile::AppendPcm16(bytes, samples);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The recogniser's model is a file that is not there: these runs never fetch a model.
testing_support::GameRun Play(const testing_support::TempDir& dir, const std::string& script) {
    const auto file = dir.Path() / "voice.script";
    std::ofstream(file) << "frames 2\ncall chat-open Ann\nwait 1.1\n" << script;
    return testing_support::RunGame("--headless --fast --data-dir " + (dir.Path() / "data").string() + " --script " + file.string(),
                                    Capture::OutputAndErrors,
                                    "HF_HUB_OFFLINE=1 COMPANION_VOICE_INPUT_MODEL=" + (dir.Path() / "no-model.bin").string());
}

// Every recording ends with one line saying what became of it; none types or sends anything,
// and a recogniser that cannot be had says so.
TEST(VoiceInputRunTest, EachRecordingEndsWithOneClearLineAndNothingIsSent) {
    testing_support::TempDir dir;
    WriteWav(dir.Path() / "stereo.wav", Sound::Tone, 2.0, 44100, 2);
    WriteWav(dir.Path() / "silence.wav", Sound::Silence, 2.0, 16000, 1);
    WriteWav(dir.Path() / "noise.wav", Sound::Noise, 1.5, 22050, 1);
    // Twice the 30.0 s limit that the script expects to be reported.
    WriteWav(dir.Path() / "long.wav", Sound::Tone, 60.0, 16000, 1);
    WriteWav(dir.Path() / "empty.wav", Sound::Tone, 0.0, 16000, 1);
    const std::string d = dir.Str() + "/";
    // Each status pattern reads what the speak-into just before it left behind, so the pairs must
    // stay together. The long recording's pattern has no closing $, because the recogniser's
    // reason follows it.
    const std::string script =
        // A headless run has no microphone: the button is off and says so.
        "expect-active **/buttonTalk\n"
        "expect-text **/voiceStatus ^Voice input is off: no microphone in a headless run$\n"
        "speak-into " + d + "stereo.wav\n"
        "expect-text **/voiceStatus ^Could not make out the recording: the speech recognition model .*no-model\\.bin cannot be used: "
        "no speech recognition model at .*no-model\\.bin \\(set voice\\.inputModel\\); nothing was sent\\.$\n"
        "expect-log ^voice input: Could not make out the recording\n"
        "speak-into " + d + "silence.wav\n"
        "expect-text **/voiceStatus ^Heard only silence \\(2\\.0 s\\); nothing was sent\\.$\n"
        "speak-into " + d + "noise.wav\n"
        "expect-text **/voiceStatus ^Heard only noise, no voice \\(1\\.5 s\\); nothing was sent\\.$\n"
        "speak-into " + d + "long.wav\n"
        "expect-text **/voiceStatus ^Stopped at the 30\\.0 s limit\\. Could not make out the recording\n"
        "speak-into " + d + "empty.wav\n"
        "expect-text **/voiceStatus ^Nothing was recorded; nothing was sent\\.$\n"
        "expect-text **/inputChat ^$\n"
        "expect-inactive **/waittingOpponent\n"
        "dump-setting listchat " + d + "chats.json\n";
    const auto run = Play(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string chats = testing_support::ReadFile(dir.Path() / "chats.json");
    // The dump is the script's last line, after all five recordings, so one search covers them. It
    // relies on the JSON having no space after the colon.
    EXPECT_EQ(chats.find("\"senderuid\":\"Player\""), std::string::npos) << chats;
}

TEST(VoiceInputRunTest, AFileThatIsNotWavFailsTheLineAndSaysWhy) {
    testing_support::TempDir dir;
    std::ofstream(dir.Path() / "notes.txt") << "Hello, how are you today\n";
    struct Case {
        std::string file;
        std::string message;
    };
    // The first file exists but holds plain text; the second is never created. The first message
    // ends at its colon, so the reason that follows is not compared.
    const Case cases[] = {
        {dir.Str() + "/notes.txt", "notes.txt is not a WAV file the game can play: "},
        {dir.Str() + "/missing.wav", "cannot read " + dir.Str() + "/missing.wav"},
    };
    for (const Case& c : cases) {
        const auto run = Play(dir, "speak-into " + c.file + "\n");
        EXPECT_NE(run.status, 0) << c.file;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
