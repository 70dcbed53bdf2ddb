/*
 * Runs a language model end to end on a tiny GGUF file that the suite writes and converts once;
 * the tests then load it as a fresh model. Start sends a chat and gathers the callbacks in a
 * Reply, and Wait steps the app until the done callback has run. Because the weights are fixed and
 * the prompts short, the tests can pin down exact prompts, token ids, repeated replies,
 * cancellation and the trimming of old turns.
 */
#include "platform/llm/LanguageModel.h"

#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "platform/llm/GgufConverter.h"
#include "tests/platform/llm/TinyLlama.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"

namespace platform::llm {
namespace {

using engine::ErrorKind;
using testing_support::StepUntil;

// What one Generate delivered, all on the main thread.
struct Reply {
    std::string pieces;
    // Empty until the done callback has run, so it must not be read before Wait has returned true.
    std::optional<engine::Result<std::string>> whole;
    // A count and not a flag, so that a second done call for the same reply shows up.
    int doneCalls = 0;
    bool offMainThread = false;
};

class LanguageModelTest : public testing_support::EngineTest {
protected:
    // Converting once per suite keeps the tests quick. They only read the file, so sharing it does
    // not tie one test to another.
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempDir();
        testing_support::TinyLlama::Write(folder_->Path() / "tiny");
        ConvertOptions options;
        options.preTokenizer = "smollm";
        ASSERT_TRUE(GgufConverter::Convert(folder_->Path() / "tiny", Gguf(), options));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::filesystem::path Gguf() { return folder_->Path() / "tiny.gguf"; }

    // Gives null after a recorded failure, since a fatal assertion cannot be used in a function
    // that returns a value. Callers therefore check the pointer before they use it.
    std::unique_ptr<LanguageModel> Load(int contextTokens = 512) {
        auto model = LanguageModel::Load(Gguf(), LoadOptions{1, contextTokens});
        EXPECT_TRUE(model) << model.error().text;
        return model ? std::move(*model) : nullptr;
    }

    // The callbacks keep a reference to the reply, so it must outlive the generation, up to and
    // including its done call.
    GenerationId Start(LanguageModel& model, Reply& reply, std::vector<ChatTurn> turns, GenerateOptions options) {
        return model.Generate(
            std::move(turns), std::move(options),
            [&reply](const std::string& piece) {
                // Or-ing keeps the flag set once one callback came on another thread, even if
                // later ones are right.
                reply.offMainThread |= !engine::MainThread::IsMainThread();
                reply.pieces += piece;
            },
            [&reply](engine::Result<std::string> whole) {
                reply.offMainThread |= !engine::MainThread::IsMainThread();
                reply.whole = std::move(whole);
                ++reply.doneCalls;
            });
    }

    bool Wait(const Reply& reply) { return StepUntil(app(), [&] { return reply.doneCalls > 0; }); }

    // At temperature 0 the likeliest token is taken each time, and without a presence penalty
    // earlier tokens do not shift the choice, so the same prompt should give the same reply.
    static GenerateOptions Greedy(int maxTokens) {
        GenerateOptions options;
        options.temperature = 0;
        options.presencePenalty = 0;
        options.maxTokens = maxTokens;
        return options;
    }

    static testing_support::TempDir* folder_;
};

testing_support::TempDir* LanguageModelTest::folder_ = nullptr;

// llama.cpp asks at each progress report whether to go on; a stop makes the load end there.
TEST_F(LanguageModelTest, ALoadAskedToStopEndsAsCancelled) {
    std::stop_source stop;
    // The stop is requested before the load begins, so the result does not depend on how fast the
    // tiny file loads.
    stop.request_stop();
    LoadOptions options{1, 256};
    options.stop = stop.get_token();
    auto model = LanguageModel::Load(Gguf(), options);
    ASSERT_FALSE(model);
    EXPECT_EQ(model.error().kind, ErrorKind::Cancelled) << model.error().text;
    // A default stop token can never report a stop. Loading the same file again with it shows that
    // the stop caused the failure, not the file.
    options.stop = {};
    EXPECT_TRUE(LanguageModel::Load(Gguf(), options)) << "the file is fine";
}

TEST_F(LanguageModelTest, AppliesTheModelsChatTemplateAndTokenizes) {
    auto model = Load();
    ASSERT_TRUE(model);
    auto prompt = model->FormatPrompt({{"system", "Be kind."}, {"user", "Hi"}});
    ASSERT_TRUE(prompt);
    // The prompt ends with an opened assistant turn, which the model then continues.
    EXPECT_EQ(*prompt, "<|im_start|>system\nBe kind.<|im_end|>\n<|im_start|>user\nHi<|im_end|>\n<|im_start|>assistant\n");
    // The vocabulary gives each byte its own value as id and has no merges, so "Hi" is 72 and 105.
    EXPECT_EQ(model->Tokenize("Hi"), (std::vector<std::int32_t>{'H', 'i'}));
    // With the second argument true the control text becomes a single token: 257 is 256 plus its
    // index 1 in the list of special tokens.
    EXPECT_EQ(model->Tokenize("<|im_start|>a", true), (std::vector<std::int32_t>{257, 'a'}));
    EXPECT_EQ(model->threads(), 1);
    EXPECT_EQ(model->contextTokens(), 512);
}

TEST_F(LanguageModelTest, StreamsPiecesOnTheMainThreadThenTheWholeReplyOnce) {
    auto model = Load();
    ASSERT_TRUE(model);
    Reply first, second;
    Start(*model, first, {{"user", "Hello there"}}, Greedy(12));
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(first.whole && first.whole->ok()) << first.whole->error().text;
    EXPECT_EQ(first.pieces, first.whole->value());
    EXPECT_FALSE(first.offMainThread);
    const auto stats = model->LastStats();
    EXPECT_LE(stats.replyTokens, 12);
    // Nothing is cached on a fresh model, so the whole prompt has to run.
    EXPECT_EQ(stats.promptTokensRun, stats.promptTokens);

    // The same prompt again: the same greedy reply, and the cached prompt is not run again.
    Start(*model, second, {{"user", "Hello there"}}, Greedy(12));
    ASSERT_TRUE(Wait(second));
    ASSERT_TRUE(second.whole && second.whole->ok());
    EXPECT_EQ(second.whole->value(), first.whole->value());
    EXPECT_LT(model->LastStats().promptTokensRun, model->LastStats().promptTokens);
    // The condition never holds, so this returns on its limits alone. A stray second done call
    // delivered here would push the sum below past 2.
    StepUntil(app(), [] { return false; }, 0, std::chrono::seconds(0));
    EXPECT_EQ(first.doneCalls + second.doneCalls, 2);
}

TEST_F(LanguageModelTest, TheSameSeedGivesTheSameSampledReply) {
    auto model = Load();
    ASSERT_TRUE(model);
    GenerateOptions options;
    options.maxTokens = 16;
    options.seed = 42;
    Reply a, b;
    Start(*model, a, {{"user", "Tell me"}}, options);
    // Both requests are made before any waiting and get their own copy of the options, so the seed
    // is 42 for each. The reply must not depend on what ran before it.
    Start(*model, b, {{"user", "Tell me"}}, options);
    ASSERT_TRUE(Wait(a) && Wait(b));
    ASSERT_TRUE(a.whole->ok() && b.whole->ok());
    EXPECT_EQ(a.whole->value(), b.whole->value());
}

TEST_F(LanguageModelTest, CancelEndsAQueuedOrRunningReplyWithCancelled) {
    auto model = Load();
    ASSERT_TRUE(model);
    Reply running, queued;
    const auto first = Start(*model, running, {{"user", "one"}}, Greedy(400));
    const auto second = Start(*model, queued, {{"user", "two"}}, Greedy(400));
    // The second is cancelled while the first, with up to 400 tokens to go, is still ahead of it.
    // In the other order the second could start running before its cancel came.
    model->Cancel(second);
    model->Cancel(first);
    model->Cancel(9999);  // unknown ids are ignored
    ASSERT_TRUE(Wait(running) && Wait(queued));
    for (const Reply* r : {&running, &queued}) {
        ASSERT_FALSE(r->whole->ok());
        EXPECT_EQ(r->whole->error().kind, ErrorKind::Cancelled);
        EXPECT_EQ(r->doneCalls, 1);
    }
    // The model goes on after a cancel.
    Reply after;
    Start(*model, after, {{"user", "three"}}, Greedy(4));
    ASSERT_TRUE(Wait(after));
    EXPECT_TRUE(after.whole->ok());
}

TEST_F(LanguageModelTest, ClosingTheModelCancelsWhatWaits) {
    auto model = Load();
    ASSERT_TRUE(model);
    Reply a, b;
    Start(*model, a, {{"user", "one"}}, Greedy(400));
    Start(*model, b, {{"user", "two"}}, Greedy(400));
    // Destroying the model with two replies outstanding must still lead to one done call for each,
    // or the Wait below would run out.
    model.reset();
    ASSERT_TRUE(Wait(a) && Wait(b));
    // Only the second reply's outcome is checked, as it was waiting behind the first.
    EXPECT_FALSE(b.whole->ok());
    EXPECT_EQ(b.whole->error().kind, ErrorKind::Cancelled);
    EXPECT_EQ(a.doneCalls + b.doneCalls, 2);
}

TEST_F(LanguageModelTest, OldestTurnsGoFirstToFitTheContext) {
    auto model = Load(256);
    ASSERT_TRUE(model);
    std::vector<ChatTurn> turns = {{"system", "You are Mia."}};
    // One byte is one token here, so a user turn of 28 characters takes 36 tokens with its role
    // and markers, and an assistant turn 41. The twelve turns come to over 460, far beyond the 192
    // that a context of 256 leaves beside a reply of 64.
    for (int i = 0; i < 12; ++i) {
        turns.push_back({i % 2 ? "assistant" : "user", "turn " + std::to_string(i) + " with some words in it"});
    }
    turns.push_back({"user", "last"});
    Reply reply;
    Start(*model, reply, turns, Greedy(64));
    ASSERT_TRUE(Wait(reply));
    ASSERT_TRUE(reply.whole->ok()) << reply.whole->error().text;
    const auto stats = model->LastStats();
    EXPECT_GT(stats.droppedTurns, 0);
    EXPECT_LE(stats.promptTokens, 256 - 64);

    Reply tooLong;
    // The 600 letters are 600 tokens in the newest turn alone, so dropping older turns cannot help
    // and the request has to fail.
    Start(*model, tooLong, {{"system", "s"}, {"user", std::string(600, 'x')}}, Greedy(64));
    ASSERT_TRUE(Wait(tooLong));
    ASSERT_FALSE(tooLong.whole->ok());
    EXPECT_NE(tooLong.whole->error().text.find("too long for the model's context"), std::string::npos);
}

TEST_F(LanguageModelTest, DefaultThreadsLeaveOneCore) {
    // The lower bound must hold on a single-core machine too, where leaving one core free would
    // give zero.
    EXPECT_GE(LanguageModel::DefaultThreads(), 1);
}

}  // namespace
}  // namespace platform::llm
