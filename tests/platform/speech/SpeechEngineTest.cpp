/*
 * Takes the espeak-ng engine through its whole path: a voice is a text resource plus a second one
 * under the same key with .config added, and it is loaded, spoken with and released. Speak returns
 * a task; synthesis runs on a shared worker thread, and the continuation reaches the main thread
 * while Await steps frames. The tests follow the load and release counters, the errors for bad
 * resources, and requests that overlap. Each test has its own engine, so the counters start
 * afresh, while the global resources are reset by the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "engine/resources/Resources.h"
#include "platform/speech/DefaultVoices.h"
#include "platform/speech/EspeakSpeechEngine.h"
#include "platform/speech/EspeakWorker.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::speech::EspeakSpeechEngine;
using platform::speech::SpeechResult;
using platform::speech::VoiceHandle;

// The length bounds in the first test rest on these ten words: at 160 words a minute they take
// 3.75 seconds, at 170 about 3.5. Another text would need other bounds.
const char* kSentence = "Hello there, I am glad you came home early today.";

// Root mean square as a measure of loudness; an empty clip gives 0, so it fails the audibility
// checks and causes no division by zero.
double Rms(const std::vector<float>& x) {
    double sum = 0;
    for (float s : x) sum += static_cast<double>(s) * s;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

class SpeechEngineTest : public testing_support::EngineTest {
protected:
    SpeechEngineTest() {
        // Cleared first, so the default voices go into an empty table and nothing from an earlier
        // test remains beside them.
        engine::Resources::Clear();
        platform::speech::RegisterDefaultVoices();
    }
    ~SpeechEngineTest() override { engine::Resources::Clear(); }

    // Steps frames until the task's continuation has run on the main thread. The cap only keeps
    // a broken build from hanging; nothing here depends on how long synthesis takes.
    engine::Result<SpeechResult> Await(engine::Task<SpeechResult> task, std::thread::id* ranOn = nullptr) {
        bool delivered = false;
        // The starting value is an error, so that giving up below returns a failed result with a
        // reason.
        engine::Result<SpeechResult> result = engine::Fail(engine::ErrorKind::Unavailable, "no result was delivered");
        task.Then([&](const engine::Result<SpeechResult>& r) {
            result = r;
            delivered = true;
            if (ranOn) *ranOn = std::this_thread::get_id();
        });
        // At a sleep of 1 ms a turn the cap comes to a minute or more. The sleep gives the worker
        // time and is left out once the result has arrived.
        for (int i = 0; i < 60000 && !delivered; ++i) {
            Step();
            if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(delivered);
        return result;
    }

    EspeakSpeechEngine speech_;
};

TEST_F(SpeechEngineTest, EveryDefaultVoiceSpeaksASentenceAndIsCounted) {
    std::vector<VoiceHandle> voices;
    for (const auto& key : platform::speech::DefaultVoiceKeys()) {
        voices.push_back(speech_.LoadVoice(key));
        ASSERT_TRUE(voices.back()) << key;
    }
    // The voices come from the list of default keys but the count is fixed here, so a change to
    // that list has to be followed in these numbers.
    EXPECT_EQ(speech_.loadCount(), 3);
    EXPECT_EQ(speech_.loadedVoiceCount(), 3);

    std::vector<double> seconds;
    for (auto voice : voices) {
        auto result = Await(speech_.Speak(voice, kSentence));
        ASSERT_TRUE(result.ok()) << result.error().text;
        EXPECT_EQ(result->sampleRate, 22050);
        // Ten words at 160 to 170 words a minute: a few seconds, and clearly audible.
        EXPECT_GT(result->Seconds(), 1.5f);
        EXPECT_LT(result->Seconds(), 8.0f);
        EXPECT_GT(Rms(result->samples), 0.02);
        // A failed conversion becomes null here, so the next check covers both an error and an
        // empty pointer.
        auto clip = result->ToClip("reply").ValueOr(nullptr);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples(), static_cast<int>(result->samples.size()));
        seconds.push_back(result->Seconds());
    }
    // Equal audio would have equal length, so a difference shows that these two voices were not
    // both spoken with the same settings.
    EXPECT_NE(seconds[0], seconds[2]) << "different voices give different audio";

    for (auto voice : voices) EXPECT_TRUE(speech_.ReleaseVoice(voice));
    EXPECT_EQ(speech_.releaseCount(), 3);
    EXPECT_EQ(speech_.loadedVoiceCount(), 0);

    // A released voice yields no speech, and releasing it again changes nothing.
    auto late = Await(speech_.Speak(voices[0], kSentence));
    EXPECT_FALSE(late.ok());
    EXPECT_NE(late.error().text.find("not loaded"), std::string::npos) << late.error().text;
    // The second release returns false and leaves the count at 3, so loads and releases still
    // match one to one.
    EXPECT_FALSE(speech_.ReleaseVoice(voices[0]));
    EXPECT_EQ(speech_.releaseCount(), 3);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "released but not loaded"));
}

// One voice that must be refused. The last field is a piece of a regular expression, put after the
// key and ".*" in the expected log line, which is why the point before config is escaped in the
// first row.
struct BadModel {
    const char* label;
    const char* model;   // null: not registered
    const char* config;  // null: not registered
    const char* logged;
};

TEST_F(SpeechEngineTest, MissingOrBadModelsGiveNoVoiceAndALoggedError) {
    const BadModel cases[] = {
        {"config missing", R"({"engine":"espeak-ng"})", nullptr, "\\.config\" is missing"},
        {"model missing", nullptr, R"({"voice":"en"})", "model resource is missing"},
        {"model of another engine", R"({"engine":"onnx"})", R"({"voice":"en"})", "for \"onnx\""},
        {"binary model", "\x01\x02garbage", R"({"voice":"en"})", "not an espeak-ng voice model"},
        {"config not JSON", R"({"engine":"espeak-ng"})", "voice=en", "not valid JSON"},
        {"no voice", R"({"engine":"espeak-ng"})", R"({"rate":170})", "\"voice\" is missing"},
        {"rate out of range", R"({"engine":"espeak-ng"})", R"({"voice":"en","rate":1000})", "\"rate\" is 1000"},
        {"pitch not a number", R"({"engine":"espeak-ng"})", R"({"voice":"en","pitch":"high"})", "\"pitch\" must be"},
        {"unknown voice", R"({"engine":"espeak-ng"})", R"({"voice":"xx-nowhere"})", "no voice \"xx-nowhere\""},
        {"unknown variant", R"({"engine":"espeak-ng"})", R"({"voice":"en","variant":"zz9"})", "no variant \"zz9\""},
    };
    for (const auto& c : cases) {
        // The address of c less the start of the array is the row's index, so the keys run from
        // voices/bad-0 to voices/bad-9 and a row with a missing resource can't find that of
        // another row.
        const std::string key = std::string("voices/bad-") + std::to_string(&c - cases);
        if (c.model) engine::Resources::RegisterText(key, c.model);
        if (c.config) engine::Resources::RegisterText(key + ".config", c.config);
        // Without this an error logged by an earlier row would still be in the log when this row
        // is checked.
        log().Clear();
        EXPECT_FALSE(speech_.LoadVoice(key)) << c.label;
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "cannot load voice \"" + key + "\".*" + c.logged))
            << c.label;
    }
    EXPECT_EQ(speech_.loadCount(), 0);
}

TEST_F(SpeechEngineTest, SynthesisRunsOnTheWorkerWhileFramesGoOn) {
    // The observer holds the synthesis open on the worker until the test lets it go, so the
    // frames below certainly run while it is in progress.
    auto gate = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the observer, and once the gate is open each further wait
    // on it returns at once.
    std::shared_future<void> open = gate->get_future().share();
    // Shared pointers let the observer, which is held by the shared worker, own what it touches
    // even when the test's variables are gone.
    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto synthThread = std::make_shared<std::thread::id>();
    auto& worker = platform::speech::EspeakWorker::Shared();
    worker.SetBlockObserver([open, entered, synthThread] {
        // Stored for the first block and before entered is set. The main thread reads the id only
        // after it has seen entered, so it gets the finished value.
        if (!*entered) *synthThread = std::this_thread::get_id();
        *entered = true;
        open.wait();
    });

    VoiceHandle voice = speech_.LoadVoice("voices/en-female-1");
    ASSERT_TRUE(voice);
    auto task = speech_.Speak(voice, kSentence);
    // No frames are stepped while waiting, so the synthesis has to start without help from the
    // main loop.
    for (int i = 0; i < 30000 && !*entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(*entered);

    Step(5);  // returns although the synthesis cannot finish yet
    EXPECT_FALSE(task.IsDone());
    // The request being synthesized counts as backlog, not just those queued behind it.
    EXPECT_EQ(speech_.Backlog(), 1u);

    // The worker is waiting inside the observer, so the gate opens first and the task can finish;
    // the observer is then removed from the shared worker.
    gate->set_value();
    worker.SetBlockObserver(nullptr);
    std::thread::id continuationThread;
    auto result = Await(task, &continuationThread);
    ASSERT_TRUE(result.ok()) << result.error().text;
    EXPECT_GT(Rms(result->samples), 0.02);
    EXPECT_EQ(*synthThread, speech_.workerThreadId());
    EXPECT_NE(*synthThread, std::this_thread::get_id());
    EXPECT_EQ(continuationThread, std::this_thread::get_id());
    speech_.ReleaseVoice(voice);
}

TEST_F(SpeechEngineTest, OverlappingRequestsEachCompleteOnceAndKeepTheirSettings) {
    engine::Resources::RegisterText("voices/slow", R"({"engine":"espeak-ng"})");
    // The rate of 90 against 160 for the other voice would make the speech 160 / 90 = 1.78 times
    // as long; the check below asks for 1.4, which leaves a margin. The unusual sample rate shows
    // a mix-up of settings as well.
    engine::Resources::RegisterText("voices/slow.config", R"({"voice":"en-us","rate":90,"sampleRate":16000})");
    VoiceHandle fast = speech_.LoadVoice("voices/en-male-1");
    VoiceHandle slow = speech_.LoadVoice("voices/slow");
    ASSERT_TRUE(fast && slow);
    auto first = speech_.Speak(fast, kSentence);
    auto second = speech_.Speak(slow, kSentence);
    // Released while queued: the request already holds its settings.
    speech_.ReleaseVoice(slow);
    int deliveries = 0;
    // Await adds a continuation of its own to the same task, so this one also shows that a task
    // can serve two and runs this one once.
    first.Then([&](const auto&) { ++deliveries; });
    auto a = Await(first);
    auto b = Await(second);
    ASSERT_TRUE(a.ok() && b.ok()) << (a.ok() ? "" : a.error().text) << (b.ok() ? "" : b.error().text);
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(b->sampleRate, 16000);
    // 90 against 160 words a minute: the slow voice takes clearly longer to say the same.
    EXPECT_GT(b->Seconds(), a->Seconds() * 1.4f);
    speech_.ReleaseVoice(fast);
    EXPECT_EQ(speech_.loadCount(), 2);
    EXPECT_EQ(speech_.releaseCount(), 2);
}

TEST_F(SpeechEngineTest, NothingToSpeakFails) {
    VoiceHandle voice = speech_.LoadVoice("voices/en-female-2");
    ASSERT_TRUE(voice);
    // The voice is loaded, so the empty text is the one possible cause. As with the empty handle
    // below, the failure comes through the task, where callers look for any other synthesis error.
    auto empty = Await(speech_.Speak(voice, ""));
    EXPECT_NE(empty.error().text.find("empty text"), std::string::npos) << empty.error().text;
    auto none = Await(speech_.Speak(VoiceHandle{}, kSentence));
    EXPECT_FALSE(none.ok());
    speech_.ReleaseVoice(voice);
}

}  // namespace
