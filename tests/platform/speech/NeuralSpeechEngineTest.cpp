/*
 * Checks neural speech stage by stage: reading a voice's JSON settings, mapping phonemes to model
 * ids, joining espeak-ng clauses into sentences, and at last whole synthesis. The early stages
 * work on plain values and need no model file. The engine tests register a model and its config
 * under paired keys, load or prepare the voice, and step frames until the task has delivered its
 * result. Tests that need the real voice are skipped when it is not in the local cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <future>
#include <thread>

#include "engine/core/Utf8.h"
#include "engine/resources/Resources.h"
#include "platform/speech/EspeakWorker.h"
#include "platform/speech/NeuralSpeechEngine.h"
#include "platform/speech/NeuralVoiceConfig.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/VoiceModels.h"

namespace {

using platform::speech::EspeakWorker;
using platform::speech::NeuralSpeechEngine;
using platform::speech::NeuralVoiceConfig;
using platform::speech::SpeechResult;

// A small config that parses, used again below as the good config beside a broken model. One
// phoneme maps to two ids, and x has no entry, so that both cases can be tested.
const char* kSmallConfig = R"({"audio": {"sample_rate": 16000}, "espeak": {"voice": "en-us"},
  "inference": {"noise_scale": 0.5, "length_scale": 1.2, "noise_w": 0.7}, "num_speakers": 1,
  "phoneme_id_map": {"_": [0], "^": [1], "$": [2], " ": [3], "a": [14], "ə": [59], "ˈ": [120, 121]}})";

TEST(NeuralVoiceConfigTest, ReadsTheSettingsAndMapsPhonemesTheWayTheModelsWereTrained) {
    auto config = NeuralVoiceConfig::Parse(kSmallConfig);
    ASSERT_TRUE(config) << config.error().text;
    EXPECT_EQ(config->sampleRate, 16000);
    EXPECT_EQ(config->espeakVoice, "en-us");
    EXPECT_FLOAT_EQ(config->noiseScale, 0.5f);
    EXPECT_FLOAT_EQ(config->lengthScale, 1.2f);
    EXPECT_FLOAT_EQ(config->noiseW, 0.7f);
    // Start and pad, each known phoneme then a pad, the end; an unknown phoneme (x) is left out.
    std::size_t skipped = 0;
    // Traced: "^" gives 1 and a pad 0; the stress mark gives 120, 121 and a single pad after the
    // pair; a gives 14, 0; the space gives 3, 0; x gives neither id nor pad; ə gives 59, 0; "$"
    // closes with 2 and no pad after it.
    EXPECT_EQ(config->Ids("ˈa xə", &skipped), (std::vector<std::int64_t>{1, 0, 120, 121, 0, 14, 0, 3, 0, 59, 0, 2}));
    EXPECT_EQ(skipped, 1u);
}

TEST(NeuralVoiceConfigTest, RefusesConfigurationsThatCannotDriveAModelWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // From the third row on the text is valid JSON with one thing wrong, so the reason can be tied
    // to that thing. The reason is looked for as a part of the message, which leaves the wording
    // around it free.
    const Case cases[] = {
        {"this is no JSON", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"espeak": {"voice": "en-us"}, "audio": {"sample_rate": 22050}})", "\"phoneme_id_map\" is missing"},
        {R"({"espeak": {"voice": "en-us"}, "phoneme_id_map": {"_": [0], "$": [2]}})", "lacks \"^\""},
        {R"({"espeak": {"voice": "en-us"}, "phoneme_id_map": {"_": [0], "^": [1], "$": [2], "ab": [3]}})", "not one character"},
        {R"({"espeak": {"voice": "en-us"}, "phoneme_id_map": {"_": [0], "^": [1], "$": ["x"]}})", "not a whole number"},
        {R"({"phoneme_id_map": {"_": [0], "^": [1], "$": [2]}})", "\"espeak\" is missing"},
        {R"({"espeak": {"voice": "en-us"}, "audio": {"sample_rate": 200}, "phoneme_id_map": {"_": [0], "^": [1], "$": [2]}})",
         "outside 8000..48000"},
        {R"({"espeak": {"voice": "en-us"}, "num_speakers": 0, "phoneme_id_map": {"_": [0], "^": [1], "$": [2]}})", "num_speakers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto config = NeuralVoiceConfig::Parse(c.text);
        ASSERT_FALSE(config);
        EXPECT_NE(config.error().text.find(c.reason), std::string::npos) << config.error().text;
    }
}

TEST(NeuralSpeechSentencesTest, ClausesBecomeSentencesWithTheirPunctuationAndLongOnesAreCut) {
    using Clause = EspeakWorker::Clause;
    const std::vector<Clause> clauses = {{"həlˈoʊ", U','}, {"wˈɜːld", U'.'}, {"haʊ ɑːɹ juː", U'?'}, {"", U'!'}};
    // The comma keeps the sentence open, so the first two clauses join into one; the full stop and
    // the question mark each close theirs. The last clause has no phonemes, so its "!" is dropped
    // and does not become a third sentence.
    EXPECT_EQ(NeuralSpeechEngine::Sentences(clauses), (std::vector<std::string>{"həlˈoʊ, wˈɜːld.", "haʊ ɑːɹ juː?"}));
    // Punctuation alone gives nothing to say; a language mark of espeak-ng is no phoneme.
    EXPECT_TRUE(NeuralSpeechEngine::Sentences({{"", U'.'}, {"", U'?'}, {"", 0}}).empty());
    // The marks (fr) and (en) go and the phonemes between them stay. A terminator of 0 means no
    // punctuation, and none is added.
    EXPECT_EQ(NeuralSpeechEngine::Sentences({{"(fr)bɔ̃ʒuːɹ(en)", 0}}), std::vector<std::string>{"bɔ̃ʒuːɹ"});
    // A long run without full stops is cut at clause ends once it passes the limit.
    std::vector<Clause> run(30, Clause{"ɐ lˈɔŋ klˈɔz", U','});
    // Commas do not close a sentence, so here the limit alone makes the cuts. A clause has 12
    // characters, and its comma and the space after it make 14. As a cut waits for the end of a
    // clause, a sentence can pass 100 by one clause, hence 100 + 14 below.
    const auto cut = NeuralSpeechEngine::Sentences(run, 100);
    ASSERT_GT(cut.size(), 2u);
    for (const auto& sentence : cut) EXPECT_LE(engine::Utf8::Length(sentence), 100u + 14u) << sentence;
}

TEST(NeuralSpeechSentencesTest, ClauseTerminatorIsThePunctuationAClauseEndsWith) {
    // espeak-ng consumes a character or two of the next clause.
    EXPECT_EQ(EspeakWorker::ClauseTerminator("Hello, w", false), U',');
    // The letter after the full stop already belongs to the next clause, so the mark is found
    // behind it. The flag is true in the rows where the text ends with this piece.
    EXPECT_EQ(EspeakWorker::ClauseTerminator("orld. H", false), U'.');
    EXPECT_EQ(EspeakWorker::ClauseTerminator("ow are you?", true), U'?');
    // The point within 3.5 does not end a clause. The result 0 stands for a clause without a
    // closing mark, and an empty piece gives the same.
    EXPECT_EQ(EspeakWorker::ClauseTerminator("it cost 3.5", true), 0u);
    EXPECT_EQ(EspeakWorker::ClauseTerminator("no mark at all", true), 0u);
    EXPECT_EQ(EspeakWorker::ClauseTerminator("", true), 0u);
}

class NeuralSpeechEngineTest : public testing_support::EngineTest {
protected:
    // The resource table is global. Clearing it on both sides keeps voices of other tests out of
    // this one and this one's voices out of theirs.
    NeuralSpeechEngineTest() { engine::Resources::Clear(); }
    ~NeuralSpeechEngineTest() override { engine::Resources::Clear(); }

    // Steps frames until the task's continuation has run. The result starts as an error, so a task
    // that does not deliver yields a failure with a readable reason. With a sleep of 1 ms a turn,
    // 600000 turns are at least ten minutes, which gives slow model runs time to finish.
    template <class T>
    engine::Result<T> Await(engine::Task<T> task, std::thread::id* ranOn = nullptr) {
        bool delivered = false;
        engine::Result<T> result = engine::Fail(engine::ErrorKind::Unavailable, "no result was delivered");
        task.Then([&](const engine::Result<T>& r) {
            result = r;
            delivered = true;
            if (ranOn) *ranOn = std::this_thread::get_id();
        });
        for (int i = 0; i < 600000 && !delivered; ++i) {
            Step();
            if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(delivered);
        return result;
    }

    // The hub voice registered under a key, as the program registers it; false when not cached.
    bool RegisterHubVoice(const std::string& key) {
        const auto model = testing_support::CachedHubFile(testing_support::kVoiceRepo, testing_support::kVoiceFile);
        const auto config =
            testing_support::CachedHubFile(testing_support::kVoiceRepo, std::string(testing_support::kVoiceFile) + ".json");
        // A file that is not cached is no error here: the macro below turns false into a skipped
        // test.
        if (!model || !config) return false;
        return engine::Resources::RegisterFile(key, *model) && engine::Resources::RegisterFile(key + ".config", *config);
    }

    // One full round of load, speak and release. The release waits until the result is in, and the
    // result is a copy that stays usable after it.
    engine::Result<SpeechResult> Say(const std::string& key, const std::string& text) {
        const auto voice = speech_.LoadVoice(key);
        EXPECT_TRUE(voice) << key;
        auto result = Await(speech_.Speak(voice, text));
        speech_.ReleaseVoice(voice);
        return result;
    }

    NeuralSpeechEngine speech_{NeuralSpeechEngine::Options{2, 0, 0.2f}};
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so it must expand in
// the test body itself. Use it before the first statement that needs the voice.
#define REQUIRE_HUB_VOICE(key)                                                                      \
    if (!RegisterHubVoice(key))                                                                     \
    GTEST_SKIP() << "the hub voice " << testing_support::kVoiceRepo << " " << testing_support::kVoiceFile \
                 << " is not in the hub cache (scripts/test fetches it)"

// Root mean square of the samples from "from" up to but not including "to". The end is clipped to
// the size, so the default covers the whole clip, and an empty range gives 0 where the division
// would have no meaning. Samples 0.3 and -0.4 give sqrt((0.09 + 0.16) / 2), about 0.354.
double Rms(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST_F(NeuralSpeechEngineTest, TheHubVoiceSpeaksASentenceOffTheMainThreadAtItsOwnRate) {
    REQUIRE_HUB_VOICE("voices/neural");
    const auto voice = speech_.LoadVoice("voices/neural");
    ASSERT_TRUE(voice);
    std::thread::id deliveredOn;
    auto result = Await(speech_.Speak(voice, "Hello there, I am glad you came home early today."), &deliveredOn);
    ASSERT_TRUE(result.ok()) << result.error().text;
    EXPECT_EQ(deliveredOn, std::this_thread::get_id()) << "the clip is handed over on the main thread";
    EXPECT_EQ(result->sampleRate, 22050);
    // Ten words: a few seconds of clearly audible speech, peaking where the voice is meant to.
    EXPECT_GT(result->Seconds(), 1.5f);
    EXPECT_LT(result->Seconds(), 8.0f);
    EXPECT_GT(Rms(result->samples), 0.03);
    float peak = 0;
    // The largest swing of a wave may be negative, so the peak is taken over absolute values.
    for (float s : result->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.9f, 0.01f);
    EXPECT_TRUE(speech_.ReleaseVoice(voice));
    EXPECT_EQ(speech_.loadedVoiceCount(), 0);
}

TEST_F(NeuralSpeechEngineTest, TwoSentencesOfTheHubVoiceArePlayedWithAPauseBetween) {
    REQUIRE_HUB_VOICE("voices/neural");
    auto one = Say("voices/neural", "The kettle is on.");
    auto two = Say("voices/neural", "The kettle is on. The kettle is on.");
    // The clips are read further down, so both must have succeeded; error() is asked only of the
    // one that failed.
    ASSERT_TRUE(one.ok() && two.ok()) << (one.ok() ? "" : one.error().text) << (two.ok() ? "" : two.error().text);
    // Twice the sentence and the pause between: about two of one, plus a fifth of a second.
    const double expected = 2 * one->Seconds() + 0.2;
    // For a sentence of 1.2 s the expected length is 2 * 1.2 + 0.2 = 2.6 s, and the tolerance
    // allows 1.95 to 3.25 s. That still rules out a clip in which the sentence was spoken once.
    EXPECT_NEAR(two->Seconds(), expected, 0.25 * expected);
}

TEST_F(NeuralSpeechEngineTest, TextsWithoutWordsLongTextsEmojiAndCjkEachHaveAClearOutcomeWithTheHubVoice) {
    REQUIRE_HUB_VOICE("voices/neural");
    struct Case {
        const char* label;
        std::string text;
        bool speaks;
    };
    std::string longText;
    while (longText.size() < 10000) longText += "We planted tomatoes by the window, and the cat watched us all afternoon. ";
    // The loop runs past 10000, and the resize cuts the text to that exact length, possibly within
    // a word. The check further down picks this row by its size, so the two numbers belong
    // together.
    longText.resize(10000);
    const Case cases[] = {
        {"punctuation only", "?!... ,;: -- !!!", false},
        {"emoji between words", "Good night \xF0\x9F\x98\x80 sleep well \xF0\x9F\x8C\x99!", true},
        {"10000 characters", longText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = Say("voices/neural", c.text);
        EXPECT_EQ(result.ok(), c.speaks) << result.error().text;
        if (!c.speaks) {
            EXPECT_NE(result.error().text.find("nothing in the text can be pronounced"), std::string::npos) << result.error().text;
        } else if (result.ok()) {
            // A silent clip has an RMS of 0, so this floor catches a synthesis that succeeds
            // without producing sound.
            EXPECT_GT(Rms(result->samples), 0.02);
        }
        // The 10,000 characters last minutes, cut into sentences of a few seconds each.
        if (c.text.size() == 10000 && result.ok()) {
            // The repeated sentence is 73 characters long, so the text holds about 137 of them.
            // The bounds of 300 and 1500 seconds allow roughly 2.2 to 11 seconds for each, so a
            // text cut off early would fall below them.
            EXPECT_GT(result->Seconds(), 300.0f);
            EXPECT_LT(result->Seconds(), 1500.0f);
        }
    }
    // CJK and emoji alone: espeak-ng names or spells some of them, so they are either spoken or
    // refused with the reason, never a crash or a silent clip.
    for (const std::string text : {"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89"}) {
        SCOPED_TRACE(text);
        auto result = Say("voices/neural", text);
        if (result.ok()) {
            EXPECT_GT(Rms(result->samples), 0.02);
        } else {
            EXPECT_NE(result.error().text.find("pronounced"), std::string::npos) << result.error().text;
        }
    }
}

TEST_F(NeuralSpeechEngineTest, AModelThatIsNotOnnxOrAConfigThatIsNotJsonIsRefusedWithTheReason) {
    const auto folder = dataDir();
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before a key points to them.
    std::ofstream(folder / "broken.onnx") << "this is not an ONNX model at all";
    std::ofstream(folder / "good.onnx.json") << kSmallConfig;
    std::ofstream(folder / "bad.onnx.json") << "{ not json";
    engine::Resources::RegisterFile("voices/broken", folder / "broken.onnx");
    engine::Resources::RegisterFile("voices/broken.config", folder / "good.onnx.json");
    // This voice shares the broken model file with the one above, yet the log must blame the
    // config: the config is judged before the model's content matters.
    engine::Resources::RegisterFile("voices/badconfig", folder / "broken.onnx");
    engine::Resources::RegisterFile("voices/badconfig.config", folder / "bad.onnx.json");
    // The key is registered but no file was written at its path, so a known key alone must not be
    // enough to load a voice.
    engine::Resources::RegisterFile("voices/gone", folder / "no-such-file.onnx");
    engine::Resources::RegisterFile("voices/gone.config", folder / "good.onnx.json");

    EXPECT_FALSE(speech_.LoadVoice("voices/badconfig"));
    EXPECT_TRUE(log().Contains("bad config: not valid JSON"));
    EXPECT_FALSE(speech_.LoadVoice("voices/gone"));
    EXPECT_TRUE(log().Contains("the model resource is missing"));

    // The configuration is fine, so the voice loads; the model is found broken when it is built.
    auto prepared = Await(speech_.Prepare("voices/broken"));
    // Loading checks the config and that the model is there, while Prepare goes on to build the
    // model, so this is where its content is found out.
    ASSERT_FALSE(prepared.ok());
    EXPECT_NE(prepared.error().text.find("not a voice model"), std::string::npos) << prepared.error().text;
    EXPECT_FALSE(speech_.LoadVoice("voices/broken")) << "a broken model stays refused";
    EXPECT_EQ(speech_.loadedVoiceCount(), 0);
}

TEST(EspeakPhonemesTest, TheWorkerGivesIpaClausesWithTheirPunctuation) {
    auto& worker = EspeakWorker::Shared();
    std::promise<engine::Result<std::vector<EspeakWorker::Clause>>> promise;
    // The test blocks on this future without stepping frames, so the worker must call back from
    // its own thread and not through the main loop.
    auto future = promise.get_future();
    std::thread::id ranOn;
    worker.SubmitPhonemes("en-us", "Hello, world. How are you?", [&](engine::Result<std::vector<EspeakWorker::Clause>> r) {
        // The id is written before the promise is set, so it is in place once get() has returned
        // on the test's thread.
        ranOn = std::this_thread::get_id();
        promise.set_value(std::move(r));
    });
    auto clauses = future.get();
    ASSERT_TRUE(clauses) << clauses.error().text;
    EXPECT_EQ(ranOn, worker.threadId());
    ASSERT_EQ(clauses->size(), 3u);
    EXPECT_EQ((*clauses)[0].terminator, U',');
    EXPECT_EQ((*clauses)[1].terminator, U'.');
    EXPECT_EQ((*clauses)[2].terminator, U'?');
    EXPECT_NE((*clauses)[0].phonemes.find("həlˈoʊ"), std::string::npos) << (*clauses)[0].phonemes;
}

}  // namespace
