// The player talks to Nova through the chat's talk button: sentences espeak-ng says, fed with
// speak-into, heard by the hub's smallest Whisper model (made ready by its model fixture), and
// answered by the game's own language model.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/app/SavedHouse.h"
#include "tests/support/SpokenSentences.h"
#include "tests/support/TempDir.h"
#include "tests/support/WordErrorRate.h"

namespace {

using testing_support::Capture;

const char* kOpenChat = "frames 2\ncall start-game\nwait 1\ntap **/toggleChat\nwait 1.2\n";

// Both models from the hub cache only; no completion service anywhere.
std::string Environment(const std::string& extra = {}) {
    return "COMPANION_OPENAI_API_KEY= COMPANION_OPENAI_ENDPOINT= COMPANION_LOCAL_MODEL=HuggingFaceTB/SmolLM2-135M-Instruct "
           "COMPANION_LOCAL_THREADS=2 COMPANION_VOICE_INPUT_MODEL=openai/whisper-tiny COMPANION_VOICE_INPUT_LANGUAGE=en "
           "COMPANION_VOICE_INPUT_THREADS=2 "
           "HF_HUB_OFFLINE=1 " + extra;
}

testing_support::GameRun Play(const testing_support::TempDir& dir, const std::string& script, const std::string& environment) {
    std::ofstream(dir.Path() / "talk.script") << kOpenChat << script << "quit\n";
    return testing_support::RunGame("--headless --fast --frames 40000 --data-dir " + (dir.Path() / "data").string() + " --script " +
                                        (dir.Path() / "talk.script").string(),
                                    Capture::OutputAndErrors, environment);
}

// The lines of the chat with Nova, by who said them.
std::vector<std::string> Lines(const std::filesystem::path& dump, const std::string& sender) {
    std::vector<std::string> lines;
    const auto setting = nlohmann::json::parse(testing_support::ReadFile(dump), nullptr, false);
    // No chat yet: the setting is not there, and has no "json".
    if (setting.is_discarded() || !setting.contains("json")) return lines;
    const auto& chats = setting["json"];
    if (!chats.is_object() || !chats.contains("Nova")) return lines;
    for (const auto& line : chats["Nova"]) {
        if (line.value("senderuid", "") == sender) lines.push_back(line.value("text", ""));
    }
    return lines;
}

TEST(VoiceInputModelRunTest, FiveSpokenLinesLandInTheFieldAreSentWithSendAndNovaAnswers) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::SeedSave(dir.Path() / "data"));
    const auto& sentences = testing_support::PlayerSentences();
    std::string script;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto wav = dir.Path() / ("said" + std::to_string(i) + ".wav");
        const auto speech = testing_support::Espeak(sentences[i]);
        testing_support::WriteWav(wav, speech.samples, speech.sampleRate);
        script += "speak-into " + wav.string() + "\n"
                  "expect-text **/voiceStatus ^Heard [0-9.]+ s of speech: edit the line if needed and press Send\\.$\n"
                  "expect-text **/inputChat [A-Za-z]\n"
                  // Nothing goes until the player presses Send.
                  "dump-setting listchat " + (dir.Path() / ("before" + std::to_string(i) + ".json")).string() + "\n";
        script += "tap **/buttonChat\nwait 1\nexpect-text **/inputChat ^$\n";
    }
    script += "expect-text **/contentMessage/otherMessagePrefab/Bubble/text [A-Za-z]\n"
              "dump-setting listchat " + (dir.Path() / "chats.json").string() + "\n";
    const auto run = Play(dir, script, Environment());
    ASSERT_EQ(run.status, 0) << run.output;

    for (std::size_t i = 0; i < sentences.size(); ++i) {
        EXPECT_EQ(Lines(dir.Path() / ("before" + std::to_string(i) + ".json"), "Player").size(), i) << "sent before Send: line " << i;
    }
    const auto said = Lines(dir.Path() / "chats.json", "Player");
    ASSERT_EQ(said.size(), sentences.size()) << testing_support::ReadFile(dir.Path() / "chats.json");
    std::size_t edits = 0, words = 0;
    for (std::size_t i = 0; i < said.size(); ++i) {
        std::cout << "said \"" << sentences[i] << "\", sent \"" << said[i] << "\"\n";
        edits += testing_support::WordEdits(sentences[i], said[i]);
        words += testing_support::Words(sentences[i]).size();
    }
    EXPECT_LE(static_cast<double>(edits) / static_cast<double>(words), 0.2) << edits << " of " << words << " words wrong";
    EXPECT_LE(testing_support::WordErrorRate(sentences[0], said[0]), 0.2) << said[0];
    EXPECT_FALSE(Lines(dir.Path() / "chats.json", "Nova").empty()) << "Nova answers";
}

// What is not a voice never reaches the field; a long recording is cut at 30 s and heard; a
// 44.1 kHz stereo file is heard as well as a 16 kHz one; nothing is sent by any of them. With
// voice.inputAutoSend the heard line goes at once.
TEST(VoiceInputModelRunTest, NoiseLongAndStereoRecordingsEachEndClearlyAndNothingIsSentUnasked) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::SeedSave(dir.Path() / "data"));
    const std::string d = dir.Str() + "/";
    std::mt19937 random(9);
    std::uniform_real_distribution<float> white(-0.4f, 0.4f);
    std::vector<float> noise(16000 * 2);
    for (auto& s : noise) s = white(random);
    testing_support::WriteWav(dir.Path() / "noise.wav", noise, 16000);
    testing_support::WriteWav(dir.Path() / "silence.wav", std::vector<float>(16000 * 2, 0.0f), 16000);
    // A minute of talking: the sentences over and over with short pauses.
    std::vector<float> minute;
    while (minute.size() < 16000u * 60u) {
        for (const auto& sentence : testing_support::PlayerSentences()) {
            const auto spoken = testing_support::Spoken16k(sentence);
            minute.insert(minute.end(), spoken.begin(), spoken.end());
            minute.insert(minute.end(), 8000, 0.0f);
        }
    }
    minute.resize(16000u * 60u);
    testing_support::WriteWav(dir.Path() / "minute.wav", minute, 16000);
    const auto hello = testing_support::Espeak("Hello, how are you today", 44100);
    std::vector<float> stereo;
    for (float s : hello.samples) stereo.insert(stereo.end(), {s, s});
    testing_support::WriteWav(dir.Path() / "stereo.wav", stereo, 44100, 2);

    const std::string script =
        "speak-into " + d + "noise.wav\n"
        "expect-text **/voiceStatus ^Heard only noise, no voice \\(2\\.0 s\\); nothing was sent\\.$\n"
        "speak-into " + d + "silence.wav\n"
        "expect-text **/voiceStatus ^Heard only silence \\(2\\.0 s\\); nothing was sent\\.$\n"
        "expect-text **/inputChat ^$\n"
        "speak-into " + d + "minute.wav\n"
        "expect-text **/voiceStatus ^Stopped at the 30\\.0 s limit\\. Heard 30\\.0 s of speech: edit the line if needed and press Send\\.$\n"
        "expect-text **/inputChat (?i)^hello,? how are you today.*story about your house\n"
        // Heard words go after what the field holds.
        "speak-into " + d + "stereo.wav\n"
        "expect-text **/voiceStatus ^Heard [0-9.]+ s of speech: edit the line if needed and press Send\\.$\n"
        "expect-text **/inputChat (?i)story about your house.* hello,? how are you today\\W*$\n"
        "wait 2\n"
        "dump-setting listchat " + d + "chats.json\n";
    auto run = Play(dir, script, Environment());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Lines(dir.Path() / "chats.json", "Player").empty()) << testing_support::ReadFile(dir.Path() / "chats.json");

    // Sent at once when the player asked for it.
    testing_support::WriteWav(dir.Path() / "hello.wav", testing_support::Spoken16k("Hello, how are you today"), 16000);
    run = Play(dir,
               "speak-into " + d + "hello.wav\n"
               "expect-text **/voiceStatus ^Heard [0-9.]+ s of speech and sent it\\.$\n"
               "expect-text **/contentMessage/yourMessagePrefab/Bubble/textLegacy (?i)^hello,? how are you today\n"
               "expect-text **/inputChat ^$\n",
               Environment("COMPANION_VOICE_INPUT_AUTO_SEND=1"));
    ASSERT_EQ(run.status, 0) << run.output;
}

}  // namespace
