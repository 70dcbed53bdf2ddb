/*
 * Follows a reply from TextToVoice::AddSpeak through synthesis on the speech thread to playback on
 * the character's own audio source. PlayWatch records each play it observes, so it has to be
 * polled every frame. The engine's load and release counts show whether each call gives its voice
 * back, also when the reply fails or the character is gone. Finished clips reach the game only
 * while frames are stepped, so the tests wait for the thread and then step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/speech/EspeakWorker.h"
#include "tests/src/voice/VoiceTestSupport.h"

namespace {

using engine::LogLevel;
using Scripts::NPC::NPCVoice;
using Scripts::Voice::TextToVoice;
using Scripts::Voice::TTSWebRequest;
using voice_test::PlayWatch;

// One frame in seconds. Playback is observed only once a frame, so the checks on clip positions
// allow this much slack.
constexpr float kFrame = 1.0f / 60.0f;
const char* kLongLine = "I spent the whole afternoon painting the little room upstairs, and I think it looks lovely now.";
const char* kShortLine = "Welcome back.";

class ReplyVoiceTest : public voice_test::VoiceTest {
protected:
    // Ran to its end: the last frame it was seen playing was within a frame of the clip's end.
    static void ExpectPlayedInFull(const PlayWatch::Play& play, float pitch = 1.0f) {
        // A failed ASSERT leaves only this helper and not the test that called it; here it keeps
        // the lines below from using a null clip.
        ASSERT_NE(play.clip, nullptr);
        // A frame covers kFrame * pitch seconds of the clip. At pitch 1 the first position seen
        // must be below about 0.0177 s, and the last one within the same distance of the end.
        EXPECT_LT(play.startedAt, kFrame * pitch + 1e-3f) << "starts at its beginning";
        EXPECT_GT(play.furthest, play.clip->length() - kFrame * pitch - 1e-3f) << "plays to its end";
        EXPECT_TRUE(play.ended);
    }
};

TEST_F(ReplyVoiceTest, RepliesOfTwoCharactersAMomentApartBothPlayInFullOnTheirOwnOutputs) {
    TextToVoice* mia = Character("Mia");
    TextToVoice* noa = Character("Noa");
    PlayWatch miaHeard(mia->audioSource.get());
    PlayWatch noaHeard(noa->audioSource.get());

    mia->AddSpeak(kLongLine);
    // Watched from the first frame on: a busy machine may let Mia's clip be ready by then.
    Step();
    miaHeard.Observe();
    noaHeard.Observe();
    noa->AddSpeak(kShortLine);
    ASSERT_TRUE(StepUntil([&] { return miaHeard.Done() && noaHeard.Done(); },
                          [&] {
                              miaHeard.Observe();
                              noaHeard.Observe();
                          }));

    // Each output played one clip, once, from start to end; the long line went to Mia.
    ASSERT_EQ(miaHeard.plays.size(), 1u);
    ASSERT_EQ(noaHeard.plays.size(), 1u);
    ExpectPlayedInFull(miaHeard.plays[0]);
    ExpectPlayedInFull(noaHeard.plays[0]);
    // The lengths tell the clips apart: had the two replies been swapped between the outputs,
    // Mia's clip would be the shorter one.
    EXPECT_GT(miaHeard.plays[0].clip->length(), 2.0f * noaHeard.plays[0].clip->length());
    EXPECT_EQ(speech->loadCount(), 2);
    EXPECT_EQ(speech->releaseCount(), 2);
    EXPECT_EQ(log().Errors(), 0);
    EXPECT_FALSE(log().Contains(LogLevel::Warning, "released")) << "no voice released twice or out of turn";
}

TEST_F(ReplyVoiceTest, ASecondReplyOfOneCharacterReplacesTheFirstAndPlaysFromItsStart) {
    TextToVoice* mia = Character("Mia");
    PlayWatch heard(mia->audioSource.get());
    mia->AddSpeak(kLongLine);
    ASSERT_TRUE(StepUntil([&] { return !heard.plays.empty(); }, [&] { heard.Observe(); }));
    // Thirty frames let the first line play for about another half second, so that the second
    // reply interrupts it in the middle.
    for (int i = 0; i < 30; ++i) {
        Step();
        heard.Observe();
    }

    // The second line is synthesised while the first plays on; its clip arrives in one frame.
    mia->AddSpeak(kShortLine);
    ASSERT_TRUE(WaitForSpeechThread());
    ASSERT_TRUE(StepUntil([&] { return heard.Done(); }, [&] { heard.Observe(); }));

    ASSERT_EQ(heard.plays.size(), 2u);
    const auto& first = heard.plays[0];
    const auto& second = heard.plays[1];
    EXPECT_NE(first.clip, second.clip);
    // More than half a second must be left unheard, far more than the one frame of slack, so this
    // cannot pass for a line that simply ended.
    EXPECT_LT(first.furthest, first.clip->length() - 0.5f) << "the first line was cut off";
    EXPECT_FALSE(first.ended);
    ExpectPlayedInFull(second);
    EXPECT_LT(second.clip->length(), first.clip->length());
    EXPECT_EQ(speech->loadCount(), 2);
    EXPECT_EQ(speech->releaseCount(), 2);
}

struct FailingReply {
    const char* label;
    std::vector<std::string> keys;  // NPCVoice::voiceModelKeys
    const char* text;
    // An empty reply counts 1 because the voice is loaded before the text is refused; the other
    // two cases fail before a voice is loaded.
    int loadsPerCall;  // voices loaded (and so released) by each call
    const char* logged;
};

TEST_F(ReplyVoiceTest, AReplyThatCannotBeSpokenPlaysNothingIsLoggedAndLeavesNoVoiceLoaded) {
    engine::Resources::RegisterText("voices/no-config", R"({"engine":"espeak-ng"})");
    const FailingReply cases[] = {
        {"config missing", {"voices/no-config"}, kShortLine, 0, "\"voices/no-config\" could not be loaded"},
        {"empty reply", {NPCVoice::kDefaultVoiceModel}, "", 1, "could not speak: .*empty text"},
        {"no model configured", {}, kShortLine, 0, "no voice model at index 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        npcVoice->voiceModelKeys = c.keys;
        // A new character for each case gives it an untouched audio source, so a clip found on it
        // could only come from this case.
        TextToVoice* mia = Character(std::string("Mia ") + c.label);
        const int loadsBefore = speech->loadCount();
        // Later calls behave as the first: no state is kept that a retry could trip over.
        for (int call = 1; call <= 2; ++call) {
            // The log is emptied before each call, so the message found afterwards was written by
            // this call and not by the one before.
            log().Clear();
            mia->AddSpeak(c.text);
            ASSERT_TRUE(WaitForSpeechThread());
            Step(3);
            EXPECT_TRUE(log().Contains(LogLevel::Error, c.logged)) << "call " << call;
            EXPECT_FALSE(mia->audioSource->isPlaying());
            EXPECT_EQ(mia->audioSource->clip, nullptr);
            // Counts add up over the calls: with one load per call, the second call must end at
            // loadsBefore + 2. The zero below shows that each of those voices was also released.
            EXPECT_EQ(speech->loadCount(), loadsBefore + call * c.loadsPerCall);
            EXPECT_EQ(speech->loadedVoiceCount(), 0);
        }
    }
}

TEST_F(ReplyVoiceTest, ACharacterDeletedBeforeItsClipArrivesStillHasItsVoiceReleased) {
    TextToVoice* mia = Character("Mia");
    mia->AddSpeak(kShortLine);
    // The character goes before a frame is stepped, so the result of its synthesis comes back with
    // no one left to play it.
    engine::Destroy(mia->gameObject());
    ASSERT_TRUE(WaitForSpeechThread());
    Step(3);
    EXPECT_EQ(speech->loadCount(), 1);
    EXPECT_EQ(speech->loadedVoiceCount(), 0);
    EXPECT_EQ(log().Errors(), 0);
}

TEST_F(ReplyVoiceTest, SynthesisRunsOffTheMainThreadWhileFramesGoOn) {
    // The observer holds the synthesis open on the speech thread until the test lets it go.
    auto gate = std::make_shared<std::promise<void>>();
    // A shared future can be waited on repeatedly, so the observer may be called for more than one
    // block; once the gate is open, later waits return at once.
    std::shared_future<void> open = gate->get_future().share();
    // Written on the speech thread and read on the main thread, hence atomic. The observer holds
    // its own shared pointer to it, which keeps the flag alive as long as the observer exists.
    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto& worker = platform::speech::EspeakWorker::Shared();
    worker.SetBlockObserver([open, entered] {
        *entered = true;
        open.wait();
    });

    TextToVoice* mia = Character("Mia");
    mia->AddSpeak(kLongLine);
    // Waits up to 30 seconds of real time for synthesis to begin, without stepping a frame.
    for (int i = 0; i < 30000 && !*entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(*entered);

    Step(10);  // returns although the line cannot be finished yet
    EXPECT_FALSE(mia->audioSource->isPlaying());
    EXPECT_EQ(speech->loadedVoiceCount(), 1) << "the call's voice is held while it speaks";
    EXPECT_TRUE(npcVoice->voice);

    // The gate opens before the observer is removed, so a call still waiting inside the observer
    // is let go.
    gate->set_value();
    worker.SetBlockObserver(nullptr);
    ASSERT_TRUE(StepUntil([&] { return mia->audioSource->isPlaying(); }));
    EXPECT_EQ(speech->loadedVoiceCount(), 0);
}

TEST_F(ReplyVoiceTest, ManagerSlotsAreClearedOnlyByTheirOwnManager) {
    TTSWebRequest* first = TTSWebRequest::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(NPCVoice::instance.get(), npcVoice);

    engine::GameObject* second = engine::GameObject::Create("Voice 2");
    auto* newerVoice = second->AddComponent<NPCVoice>();
    auto* newerRoad = second->AddComponent<TTSWebRequest>();
    EXPECT_EQ(NPCVoice::instance.get(), newerVoice);
    EXPECT_EQ(TTSWebRequest::instance.get(), newerRoad);

    // The older manager no longer owns the slot, so destroying it must leave the newer one in
    // place. Clearing the slot without comparing would lose the manager that is still alive.
    engine::Destroy(first->gameObject());
    EXPECT_EQ(NPCVoice::instance.get(), newerVoice);
    EXPECT_EQ(TTSWebRequest::instance.get(), newerRoad);
    engine::Destroy(second);
    EXPECT_EQ(NPCVoice::instance.get(), nullptr);
    EXPECT_EQ(TTSWebRequest::instance.get(), nullptr);

    // Without the managers a reply is dropped with a logged error, not a crash.
    TextToVoice* mia = Character("Mia");
    mia->AddSpeak(kShortLine);
    Step(2);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "no TTSWebRequest"));
    EXPECT_EQ(speech->loadCount(), 0);
}

}  // namespace
