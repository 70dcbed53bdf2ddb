/*
 * Checks how a streamed completion becomes a growing reply, and what the player is told when it
 * fails. Start runs ChatAsync on the character with three callbacks, which fill partials, replies
 * and failures; the tests compare these after stepping frames. StreamingServer releases its chunks
 * on command, so a test can look at the state between two of them, while RawTcpServer plays
 * connections that break off or hang. Settle waits for the requests alone, so some tests step two
 * more frames for the routine to finish.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/src/conversation/OpenAIFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RawTcpServer.h"

using engine::LogLevel;
using testing_support::LoopbackHttpServer;
using testing_support::RawTcpServer;

namespace conversation_test {
namespace {

// One server-sent event: a data line with the completion as JSON, ended by an empty line. Without
// that empty line the event is incomplete and gives no text.
std::string Event(const std::string& text) {
    return "data: " + nlohmann::json{{"id", "cmpl-1"}, {"object", "text_completion"},
                                     {"choices", nlohmann::json::array({{{"text", text}, {"index", 0}, {"finish_reason", nullptr}}})}}
                          .dump() +
           "\n\n";
}

// A completion server that streams its chunks one at a time, each when the test lets it go.
class StreamingServer {
public:
    // The provider runs on a server thread and holds chunk i back until released_ is greater than
    // i, so Let(2) frees chunks 0 and 1. The wait is limited to 60 seconds so that a test that
    // stops early cannot block it for good.
    explicit StreamingServer(std::vector<std::string> chunks)
        : chunks_(std::move(chunks)), server_([this](const LoopbackHttpServer::Seen&, httplib::Response& res) {
              res.set_chunked_content_provider("text/event-stream", [this](size_t, httplib::DataSink& sink) {
                  for (size_t i = 0; i < chunks_.size(); ++i) {
                      std::unique_lock lock(mutex_);
                      if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return released_ > i || stopping_; })) break;
                      if (stopping_) break;
                      // The lock is given up before the write, so a slow client cannot keep Let or
                      // the destructor waiting.
                      lock.unlock();
                      // A failed write means the client has closed the connection, as it does once
                      // it has its reply.
                      if (!sink.write(chunks_[i].data(), chunks_[i].size())) return false;
                  }
                  sink.done();
                  return true;
              });
          }) {}
    // This body runs before the members are destroyed, so a provider still waiting for a chunk
    // wakes and leaves its loop before server_ is taken down.
    ~StreamingServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    // count is the total released since the start, not a number to add.
    void Let(size_t count) {
        {
            std::lock_guard lock(mutex_);
            released_ = count;
        }
        changed_.notify_all();
    }
    LoopbackHttpServer& http() { return server_; }

private:
    std::vector<std::string> chunks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t released_ = 0;
    bool stopping_ = false;
    // Declared last: its handler uses the members above, which have to exist before the first
    // request and until the server is gone.
    LoopbackHttpServer server_;
};

class OpenAIStreamTest : public OpenAITest {
protected:
    // An entry is the whole text shown so far, not the piece that was added.
    std::vector<std::string> partials;
    std::vector<std::string> failures;
    void Start(Scripts::NPC::OpenAI* client, std::vector<Scripts::NPC::Chat> history = {{"Human", "Hi"}}) {
        character->StartCoroutine(client->ChatAsync(
            "Nova", std::move(history), Collect(), [this](const std::string& shown) { partials.push_back(shown); },
            [this](std::string line) { failures.push_back(std::move(line)); }));
    }
};

// Each chunk that lands grows the reply before the stream ends, even one cut inside an event.
TEST_F(OpenAIStreamTest, TheReplyGrowsAsTheEventsArrive) {
    // The first 20 bytes end inside the JSON of the first event, before its text. The rest
    // completes that event and brings another, and both together give a single new partial.
    const std::string second = Event("lo there.") + Event(" How");
    StreamingServer server({Event("AI: Hel"), second.substr(0, 20), second.substr(20), Event(" are you?\nHuman: bye"),
                            "data: [DONE]\n\n"});
    auto* client = MakeClient(server.http().Url(""), "openai");
    Start(client);
    ASSERT_TRUE(server.http().WaitForRequests(1));
    const nlohmann::json body = nlohmann::json::parse(server.http().Requests()[0].body);
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(body["stop"], nlohmann::json::array({"\nHuman:", "\nAI:"}));

    server.Let(1);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !partials.empty(); }));
    EXPECT_EQ(partials, (std::vector<std::string>{"Hel"})) << "the label is not shown";
    server.Let(2);
    // Nothing is expected to change, so there is no condition to wait for; twenty frames give the
    // half event time to arrive.
    Step(20);
    EXPECT_EQ(partials.size(), 1u) << "half an event shows nothing new";
    server.Let(3);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return partials.size() == 2; }));
    EXPECT_EQ(partials.back(), "Hello there. How");
    EXPECT_TRUE(replies.empty()) << "the stream has not ended";
    // This chunk holds the stop text "\nHuman:". The reply ends before it and is delivered while
    // the server still holds the last chunk back.
    server.Let(4);
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return !replies.empty(); }));
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0) << "the rest, the model playing the player, is not waited for";
    server.Let(5);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(replies, (std::vector<std::string>{"Hello there. How are you?"}));
    EXPECT_EQ(partials.back(), "Hello there. How are you?");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(log().Errors(), 0);
}

// A stream that breaks off, or runs past the time-out, keeps what arrived with one warning.
TEST_F(OpenAIStreamTest, AStreamThatStopsShortKeepsWhatArrived) {
    struct Case {
        const char* name;
        bool hangs;
    };
    for (const Case& c : {Case{"cut", false}, Case{"never ends", true}}) {
        SCOPED_TRACE(c.name);
        RawTcpServer server(
            [&](int socket) {
                // The promised length is far more than what is sent, so closing the connection
                // counts as a break and not as the end of the answer.
                RawTcpServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 100000\r\n\r\n");
                RawTcpServer::Send(socket, Event("I was say") + Event("ing that"));
            },
            c.hangs);
        auto* client = MakeClient(server.Url(""), "openai");
        // One second is enough for the two events and keeps the hanging case short, which ends by
        // this time-out alone.
        client->timeoutSeconds = 1;
        replies.clear();
        partials.clear();
        log().Clear();
        Start(client);
        ASSERT_TRUE(Settle());
        Step(2);
        EXPECT_EQ(replies, (std::vector<std::string>{"I was saying that"}));
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(log().Warnings(), 1);
        EXPECT_TRUE(log().Contains(LogLevel::Warning, "the reply broke off"));
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// Every way a reply fails gives one line for the player and no reply.
TEST_F(OpenAIStreamTest, EachFailureGivesOneLineThatSaysWhatToSet) {
    // line is a part of the expected message, looked for with find, so the words around it are not
    // fixed here.
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string provider;
        const char* line;
    };
    // The garbage cases answer 200, so the failure has to come from reading the body: one is an
    // event with broken JSON, the other two contain no event, once for each provider.
    const std::vector<Case> cases = {
        {"wrong key", 401, R"({"error":"no"})", "openai", "refused my key (HTTP 401). Check openai.apiKey."},
        {"server error", 500, "", "openai", "failed (HTTP 500). Try again later."},
        {"no model", 404, "", "azure", "no such model (HTTP 404)"},
        {"garbage event", 200, "data: {not json\n\n", "openai", "answer could not be read."},
        {"garbage whole", 200, "<html>", "azure", "answer could not be read."},
        {"garbage plain", 200, "<html>", "openai", "answer could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&](const LoopbackHttpServer::Seen&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "text/event-stream");
        });
        auto* client = MakeClient(server.Url(""), c.provider);
        replies.clear();
        failures.clear();
        Start(client);
        ASSERT_TRUE(Settle());
        Step(2);
        EXPECT_TRUE(replies.empty());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.line), std::string::npos) << failures[0];
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

TEST_F(OpenAIStreamTest, NoAnswerInTimeAndNoServerAreSaidToo) {
    {
        // The connection stays open without a byte being sent, so the time-out is what ends the
        // request. Its value appears in the message.
        RawTcpServer silent(nullptr, true);
        auto* client = MakeClient(silent.Url(""), "openai");
        client->timeoutSeconds = 1;
        Start(client);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], "I can't answer: the completion service gave no answer within 1 seconds. Try again, or raise "
                               "openai.timeoutSeconds.");
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
    std::string closedPort;
    {
        // Starting and destroying a server yields an address on which nothing listens any more, so
        // the connection itself fails.
        LoopbackHttpServer gone([](const LoopbackHttpServer::Seen&, httplib::Response&) {});
        closedPort = gone.Url("");
    }
    failures.clear();
    auto* client = MakeClient(closedPort, "azure");
    Start(client);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "I can't answer: the completion service cannot be reached. Is it running? Check openai.endpoint.");
    // With both the endpoint and the organizationID empty there is no address to call. The failure
    // comes within Start, so no frame is stepped before the check.
    client->endpoint = "";
    client->organizationID = "";
    failures.clear();
    Start(client);
    ASSERT_EQ(failures.size(), 1u) << "said at once";
    EXPECT_NE(failures[0].find("no completion service is set"), std::string::npos);
}

// A server that ignores max_tokens cannot grow the answer without end.
TEST_F(OpenAIStreamTest, AnEndlessAnswerIsCut) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Seen&, httplib::Response& res) {
        res.set_chunked_content_provider("text/event-stream", [](size_t, httplib::DataSink& sink) {
            const std::string event = Event("la ");
            // The loop offers 300000 bytes of text, three per event. It normally ends early, when
            // a write fails because the client has hung up.
            for (int i = 0; i < 100000; ++i)
                if (!sink.write(event.data(), event.size())) return false;
            sink.done();
            return true;
        });
    });
    auto* client = MakeClient(server.Url(""), "openai");
    Start(client);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_LE(replies[0].size(), Scripts::NPC::ReplyStream::kMaxReplyBytes);
    // The reply may fall at most three bytes short of the limit, the length of one "la ". Being
    // cut is no failure: the text is delivered as a normal reply.
    EXPECT_GT(replies[0].size(), Scripts::NPC::ReplyStream::kMaxReplyBytes - 4);
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace conversation_test
