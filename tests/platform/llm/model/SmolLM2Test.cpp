// The smallest chat model the hub serves, fetched by name, converted by us and run by llama.cpp.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/llm/LanguageModel.h"
#include "platform/llm/LocalModelFiles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StepUntil.h"

namespace platform::llm {
namespace {

constexpr const char* kRepo = "HuggingFaceTB/SmolLM2-135M-Instruct";

// The Prepare test goes to the hub; the others, run in parallel after it, read the cache only,
// so that none of them writes into the cache while another reads it.
platform::models::ModelHub Hub(bool online = false) {
    auto settings = platform::models::HubSettings::FromEnvironment();
    settings.offline = settings.offline || !online;
    return platform::models::ModelHub(settings);
}

engine::Result<std::filesystem::path> TestModel(bool online = false) {
    auto hub = Hub(online);
    return LocalModelFiles::Prepare(hub, *ModelReference::Parse(kRepo));
}

TEST(Prepare, FetchesAndConvertsTheTestModel) {
    auto gguf = TestModel(true);
    ASSERT_TRUE(gguf) << gguf.error().text;
    EXPECT_TRUE(std::filesystem::is_regular_file(*gguf));
    EXPECT_EQ(gguf->filename(), "model-q8_0.gguf");
}

class SmolLM2Test : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto gguf = TestModel();
        ASSERT_TRUE(gguf) << gguf.error().text;
        auto loaded = LanguageModel::Load(*gguf, LoadOptions{2, 1024});
        ASSERT_TRUE(loaded) << loaded.error().text;
        model = std::move(*loaded);
    }

    engine::Result<std::string> Ask(const std::string& question, GenerateOptions options, std::string* pieces = nullptr) {
        std::optional<engine::Result<std::string>> whole;
        std::string streamed;
        model->Generate({{"user", question}}, options, [&](const std::string& p) { streamed += p; },
                        [&](engine::Result<std::string> r) { whole = std::move(r); });
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return whole.has_value(); }, 0, std::chrono::seconds(300)));
        if (pieces) *pieces = streamed;
        return whole ? std::move(*whole) : engine::Fail(engine::ErrorKind::Io, "no reply");
    }

    static GenerateOptions Greedy() {
        GenerateOptions options;
        options.temperature = 0;
        options.presencePenalty = 0;
        options.maxTokens = 48;
        return options;
    }

    std::unique_ptr<LanguageModel> model;
};

TEST_F(SmolLM2Test, TokenizesAsItsTokenizerJsonSays) {
    auto hub = Hub();
    auto tokenizerPath = hub.Cached({kRepo, "tokenizer.json"});
    ASSERT_TRUE(tokenizerPath);
    nlohmann::json tokenizer;
    std::ifstream(*tokenizerPath) >> tokenizer;
    const auto& vocab = tokenizer["model"]["vocab"];
    EXPECT_EQ(model->Tokenize("Hello"), (std::vector<std::int32_t>{vocab["Hello"].get<int>()}));
    EXPECT_EQ(model->Tokenize("Hello world"), (std::vector<std::int32_t>{vocab["Hello"].get<int>(), vocab["\xC4\xA0world"].get<int>()}));
    // Digits one by one, as SmolLM2's pre-tokenizer splits them.
    EXPECT_EQ(model->Tokenize("42").size(), 2u);
    EXPECT_EQ(model->Tokenize("<|im_start|>", true), (std::vector<std::int32_t>{1}));
}

TEST_F(SmolLM2Test, AnswersThroughItsChatTemplateAndStreams) {
    std::string pieces;
    auto reply = Ask("What is the capital of France?", Greedy(), &pieces);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_NE(reply->find("Paris"), std::string::npos) << *reply;
    EXPECT_EQ(pieces, *reply);
    EXPECT_EQ(reply->find("<|im_end|>"), std::string::npos);
    const auto stats = model->LastStats();
    EXPECT_GT(stats.replyTokens, 0);
    EXPECT_LE(stats.replyTokens, 48);
}

TEST_F(SmolLM2Test, EndsBeforeAStopTextAndAtTheTokenCap) {
    auto options = Greedy();
    options.stop = {"Paris"};
    auto stopped = Ask("What is the capital of France?", options);
    ASSERT_TRUE(stopped) << stopped.error().text;
    EXPECT_EQ(stopped->find("Paris"), std::string::npos) << *stopped;

    options = Greedy();
    options.maxTokens = 3;
    auto capped = Ask("Tell me a long story about a dragon.", options);
    ASSERT_TRUE(capped);
    EXPECT_EQ(model->LastStats().replyTokens, 3);
}

}  // namespace
}  // namespace platform::llm
