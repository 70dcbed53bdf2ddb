/*
 * Runs the chat client's coroutine against HTTP servers started by the test, and checks the
 * request that arrived, the replies handed back and the log. Most tests make a client for the
 * server's address, start ChatAsync on a character, let Settle run until the exchange is over and
 * then look at the results. The tests of cancelling, timing and order hold the answer back and
 * step frames themselves. The character matters as much as the client: the routine runs on it, and
 * destroying it cancels the transfer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/src/conversation/OpenAIFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"

using engine::LogLevel;
using Scripts::NPC::Chat;
using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

namespace conversation_test {
namespace {

// Builds a whole completion answer around one generated text. Any JSON value may be passed, so
// null is written as null, while a discarded value leaves the member out altogether.
std::string Completion(const nlohmann::json& text) {
    nlohmann::json choice = {{"index", 0}, {"logprobs", nullptr}, {"finish_reason", "stop"}};
    if (!text.is_discarded()) choice["text"] = text;
    // nlohmann turns a braced list of name and value pairs into an object; array() states outright
    // that choices is a list.
    return nlohmann::json{{"id", "cmpl-1"},
                          {"object", "text_completion"},
                          {"created", 1700000000},
                          {"model", "babbage"},
                          {"choices", nlohmann::json::array({choice})},
                          {"usage", {{"prompt_tokens", 9}, {"completion_tokens", 4}, {"total_tokens", 13}}}}
        .dump();
}

// The handler keeps its own copy of the body, so it can answer repeated requests after the
// caller's string is gone.
LoopbackHttpServer::Handler Answer(std::string body, int status = 200) {
    return [body = std::move(body), status](const auto&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
    };
}

// Sorted so that the order of sending does not matter. The sort goes by byte value, which puts
// capitals first and "api-key" after "Host".
std::vector<std::string> HeaderNames(const LoopbackHttpServer::Seen& seen) {
    std::vector<std::string> names;
    for (const auto& [name, value] : seen.headers) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines of any level by a plain prefix, where the log's Contains takes a pattern and one
// level.
int Lines(const testing_support::LogCapture& log, const std::string& prefix) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.starts_with(prefix) ? 1 : 0;
    return n;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class OpenAIChatTest : public OpenAITest {};

TEST_F(OpenAIChatTest, TheRequestAsTheServerSawIt) {
    LoopbackHttpServer server(Answer(Completion(" Hi!")));
    auto* client = MakeClient(server.Url("/"));
    client->SetDeploy("gpt-test");
    character->StartCoroutine(
        client->ChatAsync("Her name is Nova", {{"Human", "Hi"}, {"AI", "Hello!"}, {"Human", "How are you?"}}, Collect()));
    ASSERT_TRUE(Settle());
    // Checked with ASSERT because the next line reads the first request and must not do so on an
    // empty list.
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto seen = server.Requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/openai/deployments/gpt-test/completions?api-version=2022-12-01");
    // The list is compared as a whole, so an additional header fails the test just as a missing
    // one does.
    EXPECT_EQ(HeaderNames(seen), (std::vector<std::string>{"Accept", "Content-Length", "Content-Type", "Host", "api-key"}));
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    EXPECT_EQ(seen.Header("api-key"), kKey);

    const nlohmann::json body = nlohmann::json::parse(seen.body);
    // Exactly the eight members checked below; an extra setting slipping into the request would
    // show here.
    EXPECT_EQ(body.size(), 8u);
    // The description is followed by an empty line, then one "role: content" line for each message
    // in order.
    EXPECT_EQ(body["prompt"], "Her name is Nova\n\nHuman: Hi\nAI: Hello!\nHuman: How are you?");
    // The type on the wire is checked apart from the value, since nlohmann finds 1 and 1.0 equal
    // and the comparisons below would pass for either.
    for (const char* integer : {"max_tokens", "best_of"}) EXPECT_TRUE(body[integer].is_number_integer()) << integer;
    for (const char* number : {"temperature", "frequency_penalty", "presence_penalty", "top_p"})
        EXPECT_TRUE(body[number].is_number_float()) << number;
    EXPECT_EQ(body["max_tokens"], 256);
    EXPECT_EQ(body["best_of"], 1);
    // Compared as a double: a float 0.9 widened on the way would arrive as about 0.89999998 and
    // fail.
    EXPECT_EQ(body["temperature"], 0.9);
    EXPECT_EQ(body["frequency_penalty"], 0.0);
    EXPECT_EQ(body["presence_penalty"], 0.6);
    EXPECT_EQ(body["top_p"], 1.0);
    // In this form stop is a single string that spells out a list, not a JSON array. The openai
    // provider below sends a real array.
    ASSERT_TRUE(body["stop"].is_string());
    EXPECT_EQ(body["stop"].get<std::string>(), "[\" Human:\", \" AI:\"]");
    EXPECT_EQ(body["stop"].get<std::string>().size(), 19u);

    EXPECT_EQ(replies, (std::vector<std::string>{"Hi!"}));
    EXPECT_TRUE(log().Contains(LogLevel::Info, R"(^Success \(0 secs\)$)"));
    // The answer's size, not the answer: the log never holds what the players wrote or were told.
    EXPECT_EQ(Lines(log(), "Received: " + std::to_string(Completion(" Hi!").size()) + " bytes"), 1);
    EXPECT_FALSE(log().Contains(LogLevel::Info, "text_completion"));
    // The key went out in a header, but no log line of any level may contain it.
    for (const auto& line : log().Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
}

TEST_F(OpenAIChatTest, TheAddressIsTheResourceHostWithoutAnEndpoint) {
    // Without an endpoint the host is put together from the resource name and the domain, so
    // changing domain below moves the address.
    auto* client = MakeClient("");
    EXPECT_EQ(client->CompletionAddress(),
              "https://nova-house.openai.azure.com/openai/deployments/babbage/completions?api-version=2022-12-01");
    client->domain = "openai.example.net";
    // The slash in the name is escaped to %2F; left as it is, it would split the deployment into
    // two path segments.
    client->SetDeploy("a/b");
    EXPECT_EQ(client->CompletionAddress(),
              "https://nova-house.openai.example.net/openai/deployments/a%2Fb/completions?api-version=2022-12-01");
    // The address is worked out anew at each call, so the same client can change provider. The
    // deployment, the domain and the api-version all drop out of this form.
    client->provider = "openai";
    EXPECT_EQ(client->CompletionAddress(), "https://api.openai.com/v1/completions");
    // An endpoint replaces scheme, host and port, while the path still comes from the provider. It
    // has no slash at the end here, and the two parts are still joined by one.
    client->endpoint = "http://127.0.0.1:8080";
    EXPECT_EQ(client->CompletionAddress(), "http://127.0.0.1:8080/v1/completions");
}

TEST_F(OpenAIChatTest, TheOpenAIProviderSpeaksTheCompatibleForm) {
    struct Case {
        std::string key;
        std::string model;
        std::string sentModel;
    };
    // The first round has a key and a named model. The second has neither: the model falls back to
    // "babbage" and the request goes without an Authorization header, as a local server may accept
    // it.
    for (const Case& c : {Case{kKey, "llama-3-8b", "llama-3-8b"}, Case{"", "", "babbage"}}) {
        LoopbackHttpServer server(Answer(Completion("AI: Fine.")));
        auto* client = MakeClient(server.Url(""), "openai");
        client->apiKey = c.key;
        client->model = c.model;
        replies.clear();
        character->StartCoroutine(client->ChatAsync("Nova", {{"Human", "Hi"}}, Collect()));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(server.RequestCount(), 1u);
        const auto seen = server.Requests()[0];
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/v1/completions");
        // The key must travel in one header only, so the one used by the other provider has to be
        // absent in both rounds.
        EXPECT_FALSE(seen.HasHeader("api-key"));
        if (c.key.empty()) {
            EXPECT_EQ(HeaderNames(seen), (std::vector<std::string>{"Accept", "Content-Length", "Content-Type", "Host"}));
        } else {
            EXPECT_EQ(HeaderNames(seen),
                      (std::vector<std::string>{"Accept", "Authorization", "Content-Length", "Content-Type", "Host"}));
            EXPECT_EQ(seen.Header("Authorization"), std::string("Bearer ") + kKey);
        }
        const nlohmann::json body = nlohmann::json::parse(seen.body);
        // Two more than the eight of the other form, which has neither model nor stream.
        EXPECT_EQ(body.size(), 10u);
        EXPECT_EQ(body["model"], c.sentModel);
        EXPECT_EQ(body["prompt"], "Nova\n\nHuman: Hi");
        EXPECT_EQ(body["stop"], nlohmann::json::array({"\nHuman:", "\nAI:"})) << "the labels as a model writes them";
        // A stream is asked for, yet this server answers with one plain JSON body, and the reply
        // below shows that the client takes that too.
        EXPECT_EQ(body["stream"], true);
        EXPECT_TRUE(body["max_tokens"].is_number_integer());
        EXPECT_TRUE(body["temperature"].is_number_float());
        EXPECT_EQ(replies, (std::vector<std::string>{"Fine."}));
        // Both objects are removed because the next round makes its own client and character for a
        // new server.
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

TEST_F(OpenAIChatTest, RepliesAreCutOutOfTheGeneratedText) {
    struct Case {
        std::string text;
        std::string reply;
    };
    // Space around the text and a leading "AI:" are removed, and the text ends where the model
    // starts a line for Human. Other colons are left alone, so "Sure: at 10:30" comes through
    // whole.
    const std::vector<Case> cases = {
        {"  Hello there ", "Hello there"}, {"\nAI: I am fine, thank you.", "I am fine, thank you."},
        {"Sure: at 10:30", "Sure: at 10:30"}, {"No", "No"},
        {"Fine.\nHuman: and you?", "Fine."},
    };
    // Holds the servers until the end of the test, since the requests to all of them are in flight
    // together.
    std::vector<std::unique_ptr<LoopbackHttpServer>> servers;
    auto* client = MakeClient("");
    for (const Case& c : cases) {
        servers.push_back(std::make_unique<LoopbackHttpServer>(Answer(Completion(c.text))));
        // One client is pointed at a new server for each request, so a request must fix its
        // address when it starts; reading it later would send them all to the last server.
        client->endpoint = servers.back()->Url("/");
        character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    }
    ASSERT_TRUE(Settle());
    // Answers may come back in any order; each one is its case's.
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.reply);
    std::sort(expected.begin(), expected.end());
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, expected);
}

// An empty list is a valid answer and hands back one empty reply, unlike a missing or null
// "choices", which the failure test below expects to be an error with no reply.
TEST_F(OpenAIChatTest, AnEmptyChoiceListGivesAnEmptyReply) {
    LoopbackHttpServer server(Answer(R"({"id":"x","choices":[]})"));
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("", {}, Collect()));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(replies, (std::vector<std::string>{""}));
    // The prompt is the description, a line break, and then a line break before each message. With
    // both empty, the first break is all that remains.
    EXPECT_EQ(nlohmann::json::parse(server.Requests()[0].body)["prompt"], "\n");
}

// The cases fail at different stages: by HTTP status, by size, while parsing, or for a missing
// member. Each must end in the same way, with one error line, no reply and no routine left
// running.
TEST_F(OpenAIChatTest, FailuresLogOneErrorLineAndGiveNoReply) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* line;
    };
    // The status lines are anchored patterns that match the whole log line; the other entries
    // match part of one. In the case with two choices the second has a text, but it must not stand
    // in for the first. The text of the oversized answer is already 1048576 bytes, so the JSON
    // around it takes the body over the limit.
    const std::vector<Case> cases = {
        {"wrong key", 401, R"({"error":{"code":"401"}})", R"(^Error: HTTP/1.1 401 Unauthorized \(0 secs\)$)"},
        {"no deployment", 404, R"({"error":{"code":"DeploymentNotFound"}})", R"(^Error: HTTP/1.1 404 Not Found \(0 secs\)$)"},
        {"not JSON", 200, "<html>busy</html>", "not JSON"},
        {"choices null", 200, R"({"choices":null})", "no \"choices\""},
        {"choices missing", 200, R"({"id":"x"})", "no \"choices\""},
        {"first choice without text", 200, R"({"choices":[{"index":0},{"text":"second"}]})", "no \"text\""},
        // A hostile server: more than any reply, nesting that would exhaust a recursive copy, a
        // second document behind a NUL byte.
        {"over 1 MiB", 200, Completion(std::string(1 << 20, 'x')),
         R"(the answer is larger than 1048576 bytes)"},
        {"logprobs nested 300000 deep", 200,
         R"({"choices":[{"text":" Hi","logprobs":)" + std::string(300000, '[') + std::string(300000, ']') + "}]}",
         "the completion cannot be read: the answer nests deeper than 512 levels"},
        {"NUL then a second answer", 200, Completion(" Hi") + std::string(1, '\0') + Completion(" Other"),
         "the completion cannot be read: the answer holds a NUL byte"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(Answer(c.body, c.status));
        auto* client = MakeClient(server.Url("/"));
        // Cleared after the client is made, so that messages from its start are not counted as
        // errors of the request.
        log().Clear();
        character->StartCoroutine(client->ChatAsync("Nova", {{"Human", "Hi"}}, Collect()));
        ASSERT_TRUE(Settle()) << c.name;
        // A few more frames give a second error or a late reply the chance to show itself.
        Step(3);
        EXPECT_TRUE(replies.empty()) << c.name;
        EXPECT_EQ(log().Errors(), 1) << c.name;
        EXPECT_TRUE(log().Contains(LogLevel::Error, c.line)) << c.name;
        EXPECT_EQ(app().routines().RunningCount(), 0u) << c.name << ": the routine ended";
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// The header announces the full length but only half of the body follows, so the status is 200 and
// the transfer still fails.
TEST_F(OpenAIChatTest, ABodyCutHalfWayIsOneErrorAndNoReply) {
    const std::string whole = Completion("Hello");
    RawTcpServer server(
        [&](int socket) {
            RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                           std::to_string(whole.size()) + "\r\n\r\n");
            RawTcpServer::Send(socket, whole.substr(0, whole.size() / 2));
        },
        false);
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    ASSERT_TRUE(Settle());
    Step(2);
    EXPECT_TRUE(replies.empty());
    // Together with the next check this shows that the one error logged is the "Error: " line,
    // with no parse error for the half body after it.
    EXPECT_EQ(Lines(log(), "Error: "), 1);
    EXPECT_EQ(log().Errors(), 1);
}

TEST_F(OpenAIChatTest, AServerThatNeverAnswersKeepsTheGameGoingUntilTheCharacterGoes) {
    // There is no handler, so the request is received and never answered.
    RawTcpServer server(nullptr, true);
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("Nova", {{"Human", "Hi"}}, Collect()));
    // Waits until the request has reached the server, so the frames below run with a transfer
    // truly open.
    ASSERT_TRUE(server.WaitForRequest());
    const float before = engine::Time::time();
    // 600 frames of 1/60 second make ten seconds of game time; the tolerance below allows for
    // rounding in the float sum.
    Step(600, 1.0f / 60);
    EXPECT_NEAR(engine::Time::time() - before, 10.0f, 0.01f) << "ten seconds of frames went by";
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 1);
    // Destroying the character ends its routine and the transfer with it. The count must be 0 at
    // once, before another frame runs.
    engine::Destroy(character->gameObject());
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0);
    EXPECT_TRUE(server.WaitForClientClose()) << "the transfer is cancelled";
    Step(3);
    EXPECT_TRUE(replies.empty());
    // Cancelling is not a failure, so nothing may be logged as an error.
    EXPECT_EQ(log().Errors(), 0);
}

TEST_F(OpenAIChatTest, ACharacterDestroyedBeforeTheAnswerGetsNoReply) {
    LoopbackHttpServer server(Answer(Completion("Hello")));
    // Set before the request starts, so the answer cannot slip through before the character is
    // destroyed.
    server.Hold();
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    ASSERT_TRUE(server.WaitForWaiting(1));
    engine::Destroy(character->gameObject());
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0) << "the transfer is cancelled";
    server.Release();
    // The server has let go of the answer by now; thirty frames leave time for it to turn up if
    // the cancelling had not worked.
    Step(30);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(Lines(log(), "Success"), 0);
}

TEST_F(OpenAIChatTest, SeveralRequestsInFlightAnswerInTheOrderTheyComeBack) {
    // These three are declared before the server because its handler refers to them; being
    // destroyed in reverse order, the server goes first.
    std::mutex mutex;
    std::condition_variable released;
    bool letFirstGo = false;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        const std::string prompt = nlohmann::json::parse(seen.body)["prompt"];
        if (prompt.starts_with("first")) {
            std::unique_lock lock(mutex);
            // The predicate is checked before waiting and after every wake-up, so neither an early
            // release nor a spurious wake-up does harm.
            released.wait(lock, [&] { return letFirstGo; });
        }
        // With no messages the prompt is the description and a line break. Dropping the last
        // character sends the description back, so a reply tells which request it belongs to.
        res.set_content(Completion(prompt.substr(0, prompt.size() - 1)), "application/json");
    });
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("first", {}, Collect()));
    character->StartCoroutine(client->ChatAsync("second", {}, Collect()));
    // Steps just until the first reply arrives. Settle would wait for both, and the first request
    // is still held by the handler.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !replies.empty(); }));
    EXPECT_EQ(replies, (std::vector<std::string>{"second"}));
    {
        // The flag changes under the mutex, so the change cannot fall between the handler's check
        // and its wait and go unnoticed.
        std::lock_guard lock(mutex);
        letFirstGo = true;
    }
    released.notify_all();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(replies, (std::vector<std::string>{"second", "first"}));
}

TEST_F(OpenAIChatTest, MessagesChangedAfterTheCallDoNotReachTheRequest) {
    LoopbackHttpServer server(Answer(Completion("ok")));
    auto* client = MakeClient(server.Url("/"));
    std::vector<Chat> history{{"Human", "Hi"}};
    // The routine exists but has not been started when the history grows, so ChatAsync has to take
    // what it needs at the call. Keeping a reference would send the later line, or read storage
    // the vector has since moved.
    auto routine = client->ChatAsync("Nova", history, Collect());
    history.emplace_back("AI", "later");
    character->StartCoroutine(std::move(routine));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(nlohmann::json::parse(server.Requests()[0].body)["prompt"], "Nova\n\nHuman: Hi");
}

// Plain http with a key is refused for a remote host, while the other tests use it freely with
// servers on this machine. The refusal comes before the transfer is made, so no request is active
// even for a moment.
TEST_F(OpenAIChatTest, AKeyIsNeverSentInTheClearToAnotherMachine) {
    auto* client = MakeClient("http://example.com/");
    character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0) << "nothing was sent";
    Step(2);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(log().Contains(LogLevel::Error, "in the clear to example.com"));
    // The error names the host but must not quote the key it is protecting.
    for (const auto& line : log().Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
}

TEST_F(OpenAIChatTest, MissingSettingsAreSaidOnceAtStart) {
    {
        // The settings are checked when the scope closes, not when the component is added.
        // Otherwise the key assigned here would be reported as missing too.
        engine::BuildScope scope;
        engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>()->apiKey = kKey;
    }
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "openai.organizationID nor openai.endpoint"));
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "openai.imageEndpoint is not set"));
    EXPECT_EQ(log().Warnings(), 2);
    ASSERT_NE(Scripts::NPC::OpenAI::instance.get(), nullptr);
    // Made by hand because this test does not use MakeClient.
    character = engine::GameObject::Create("Mia")->AddComponent<Character>();
    character->StartCoroutine(Scripts::NPC::OpenAI::instance->ChatAsync("Nova", {}, Collect()));
    // With no address to go to, the routine gives up before sending and logs the error checked
    // next.
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "no reply is asked for"));
}

TEST_F(OpenAIChatTest, WithoutAKeyTheOneWarningIsSaidAndRequestsStillGo) {
    LoopbackHttpServer server(Answer(Completion("ok")));
    Scripts::NPC::OpenAI* client = nullptr;
    {
        engine::BuildScope scope;
        client = engine::GameObject::Create("OpenAI")->AddComponent<Scripts::NPC::OpenAI>();
        // The endpoint is set but the key is not, so the only thing wrong at the end of the scope
        // that is reported is the key.
        client->endpoint = server.Url("/");
    }
    // The missing image endpoint is not mentioned here, although it has a warning of its own when
    // a key is set.
    EXPECT_EQ(log().Warnings(), 1);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, R"(^Please set api key and id for using open AI\.$)"));
    character = engine::GameObject::Create("Mia")->AddComponent<Character>();
    character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    ASSERT_TRUE(Settle());
    // A missing key is no reason to refuse: the request still goes out, and its reply is delivered
    // as usual.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(replies, (std::vector<std::string>{"ok"}));
}

TEST_F(OpenAIChatTest, TheElapsedTimeIsGameTimeSinceTheSend) {
    LoopbackHttpServer server(Answer(Completion("ok")));
    server.Hold();
    auto* client = MakeClient(server.Url("/"));
    character->StartCoroutine(client->ChatAsync("Nova", {}, Collect()));
    // The request must have been sent before the steps below, because the time is counted from the
    // send.
    ASSERT_TRUE(server.WaitForWaiting(1));
    // Three frames of half a second give the 1.5 seconds expected in the log, however short the
    // real wait was.
    Step(3, 0.5f);
    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log().Contains(LogLevel::Info, R"(^Success \(1.5 secs\)$)"));
}

}  // namespace
}  // namespace conversation_test
