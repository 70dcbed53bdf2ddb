// The memory's side of the completion client: the fold request as the server sees it for both
// hosted forms, a fold that breaks off or fails giving no memory, and the lines a hosted prompt
// leaves out to fit being named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "src/conversation/MemoryFold.h"
#include "tests/src/conversation/OpenAIFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"

using Scripts::NPC::Chat;
using Scripts::NPC::MemoryFold;
using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

namespace conversation_test {
namespace {

std::string Completion(const std::string& text) {
    return nlohmann::json{{"choices", nlohmann::json::array({{{"text", text}, {"index", 0}, {"finish_reason", "stop"}}})}}.dump();
}

class OpenAIFoldTest : public OpenAITest {
protected:
    std::optional<engine::Result<std::string>> folded;
    void Fold(Scripts::NPC::OpenAI* client, std::string memory, std::vector<Chat> lines) {
        character->StartCoroutine(client->FoldAsync("Nova", std::move(memory), std::move(lines),
                                                    [this](engine::Result<std::string> r) { folded = std::move(r); }));
    }
};

TEST_F(OpenAIFoldTest, TheFoldIsOneCompletionRequestOfTheCharactersProvider) {
    for (const std::string provider : {"azure", "openai"}) {
        SCOPED_TRACE(provider);
        LoopbackHttpServer server([](const auto&, httplib::Response& res) {
            res.set_content(Completion(" Sam has a cat\n   called Biscuit.\nPlayer: and?"), "application/json");
        });
        auto* client = MakeClient(server.Url("/"), provider);
        folded.reset();
        Fold(client, "Sam likes tea.", {{"Human", "My cat is called Biscuit."}, {"AI", "What a name!"}});
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(folded && folded->ok()) << (folded ? folded->error().text : "no answer");
        EXPECT_EQ(folded->value(), "Sam has a cat called Biscuit.");

        ASSERT_EQ(server.RequestCount(), 1u);
        const auto seen = server.Requests()[0];
        EXPECT_EQ(seen.path, provider == "azure" ? "/openai/deployments/babbage/completions" : "/v1/completions");
        EXPECT_EQ(seen.Header(provider == "azure" ? "api-key" : "Authorization"), provider == "azure" ? kKey : std::string("Bearer ") + kKey);
        const nlohmann::json body = nlohmann::json::parse(seen.body);
        EXPECT_EQ(body["prompt"], MemoryFold::Prompt("Nova", "Sam likes tea.", {{"Human", "My cat is called Biscuit."}, {"AI", "What a name!"}}));
        EXPECT_EQ(body["max_tokens"], MemoryFold::kMaxTokens);
        EXPECT_FLOAT_EQ(body["temperature"].get<float>(), MemoryFold::kTemperature);
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
        Step();
    }
}

// No memory comes of a failed request, an empty summary or a stream that broke off halfway: half
// a summary would lose the rest.
TEST_F(OpenAIFoldTest, AFoldThatFailsBreaksOffOrSaysNothingGivesNoMemory) {
    {
        LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.status = 500; });
        Fold(MakeClient(server.Url("/")), "", {{"Human", "Hi"}});
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(folded);
        EXPECT_FALSE(folded->ok());
    }
    {
        folded.reset();
        LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.set_content(Completion("  \n "), "application/json"); });
        Fold(MakeClient(server.Url("/")), "", {{"Human", "Hi"}});
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(folded);
        EXPECT_FALSE(folded->ok());
    }
    {
        folded.reset();
        RawTcpServer server([](int socket) {
            RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 100000\r\n\r\n");
            RawTcpServer::Send(socket, "data: {\"choices\":[{\"text\":\"Sam has a\"}]}\n\n");
        }, false);
        Fold(MakeClient(server.Url(""), "openai"), "", {{"Human", "Hi"}});
        ASSERT_TRUE(Settle());
        Step(2);
        ASSERT_TRUE(folded);
        EXPECT_FALSE(folded->ok()) << "kept half a summary: " << folded->value();
    }
}

// The oldest entries that do not fit the prompt's bytes are left out and their count said at
// once; without a listener, or when all fit, the request is the same.
TEST_F(OpenAIFoldTest, TheEntriesAHostedPromptLeavesOutAreCounted) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.set_content(Completion(" Hi!"), "application/json"); });
    auto* client = MakeClient(server.Url("/"));
    client->promptBytes = 300;
    std::vector<Chat> dialogue;
    for (int i = 0; i < 10; ++i) dialogue.emplace_back(i % 2 ? "AI" : "Human", std::string(40, static_cast<char>('a' + i)));
    std::vector<size_t> counts;
    character->StartCoroutine(client->ChatAsync("Nova", dialogue, Collect(), {}, {}, [&](size_t n) { counts.push_back(n); }));
    EXPECT_EQ(counts, (std::vector<size_t>{4})) << "said before the request goes";
    character->StartCoroutine(client->ChatAsync("Nova", dialogue, Collect()));
    character->StartCoroutine(
        client->ChatAsync("Nova", {dialogue.back()}, Collect(), {}, {}, [&](size_t n) { counts.push_back(n); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(counts.size(), 1u) << "nothing left out, nothing said";
    // The answers come in any order: the two long requests are the ones that carry the fifth entry.
    std::vector<std::string> fitted;
    for (const auto& seen : server.Requests()) {
        const std::string prompt = nlohmann::json::parse(seen.body)["prompt"].get<std::string>();
        if (prompt.find(std::string(40, 'e')) != std::string::npos) fitted.push_back(seen.body);
        EXPECT_EQ(prompt.find(std::string(40, 'd')), std::string::npos);
    }
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_EQ(fitted[0], fitted[1]) << "with or without a listener";
}

}  // namespace
}  // namespace conversation_test
