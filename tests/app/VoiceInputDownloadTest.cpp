#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "tests/app/GameProcess.h"
#include "tests/platform/models/FakeHub.h"
#include "tests/platform/stt/TinyWhisper.h"
#include "tests/support/TempDir.h"

namespace {

std::string FileText(const std::filesystem::path& path) { return testing_support::ReadFile(path); }

// The first recording of a game whose recogniser is not on this machine: its model comes from
// the hub (one on loopback, serving a tiny Whisper as the hub serves Whisper models) through the
// download panel, is converted once beside its snapshot and hears the recording; the next
// start finds it all in the cache and fetches nothing.
TEST(VoiceInputDownloadTest, TheModelIsFetchedWithThePanelAtTheFirstRecordingConvertedOnceAndKept) {
    testing_support::TempDir dir;
    testing_support::TinyWhisper::Write(dir.Path() / "served");
    testing_support::FakeHub hub;
    const std::string repo = "tests/tiny-whisper";
    hub.Add(repo, "config.json", FileText(dir.Path() / "served" / "config.json"), false);
    hub.Add(repo, "vocab.json", FileText(dir.Path() / "served" / "vocab.json"), false);
    hub.Add(repo, "model.safetensors", FileText(dir.Path() / "served" / "model.safetensors"), true);

    // Two seconds of a voice-like tone: loud, its energy in harmonics, so it is sent to the recogniser.
    std::vector<float> tone(32000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 220 * i / 16000.0) * (0.6 + 0.4 * std::sin(2 * M_PI * 4 * i / 16000.0)));
    std::vector<std::uint8_t> bytes = engine::WavFile::Header16(1, 16000, static_cast<std::uint32_t>(tone.size() * 2));
    engine::WavFile::AppendPcm16(bytes, tone);
    std::ofstream(dir.Path() / "tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const auto cache = dir.Path() / "hub";
    std::ofstream(dir.Path() / "talk.script") << "frames 2\ncall chat-open Ann\nwait 1.1\n"
                                                 "speak-into " << (dir.Path() / "tone.wav").string() << "\n"
                                                 "expect-text **/voiceStatus ^Heard (no words \\(2\\.0 s\\)|2\\.0 s of speech)\n"
                                                 "quit\n";
    const std::string environment = "HF_ENDPOINT=" + hub.hub().Url("") + " HF_HUB_CACHE=" + cache.string() +
                                    " HF_HUB_OFFLINE= COMPANION_VOICE_INPUT_MODEL=" + repo +
                                    // One thread: the tiny model's steps are too small to share.
                                    " COMPANION_VOICE_INPUT_THREADS=1";
    const std::string args = "--headless --fast --data-dir " + (dir.Path() / "data").string() + " --script " +
                             (dir.Path() / "talk.script").string();
    auto run = testing_support::RunGame(args, testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = FileText(dir.Path() / "data" / "companion-house.log");
    EXPECT_NE(log.find("Downloading the speech recognition model (" + repo + "): fetching 3 file(s) from the model hub"), std::string::npos)
        << log;
    EXPECT_NE(log.find("converting " + repo + " for whisper.cpp (once)"), std::string::npos) << log;
    EXPECT_NE(log.find("speech recognition ready: " + repo), std::string::npos) << log;
    const auto repoFolder = cache / "models--tests--tiny-whisper";
    EXPECT_TRUE(std::filesystem::exists(repoFolder / "snapshots" / testing_support::FakeHub::kCommit / "model.safetensors"));
    EXPECT_TRUE(std::filesystem::exists(repoFolder / "companion-house" / testing_support::FakeHub::kCommit / "ggml-model-f16.bin"));
    EXPECT_EQ(hub.CdnRequests().size(), 1u) << "the weights came once from the storage host";

    // The next start: from the cache, no conversion, nothing fetched.
    run = testing_support::RunGame(args, testing_support::Capture::OutputAndErrors, environment);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string again = FileText(dir.Path() / "data" / "companion-house.log");
    EXPECT_NE(again.rfind("speech recognition ready: " + repo), again.find("speech recognition ready: " + repo)) << again;
    EXPECT_EQ(again.find("converting " + repo, again.find("speech recognition ready")), std::string::npos) << again;
    EXPECT_EQ(hub.CdnRequests().size(), 1u);
}

}  // namespace
