/*
 * Drives the client's picture routine against a scripted loopback service: a starting request,
 * polls of a status address spaced by game time, then a download. PictureService plays the server
 * and its record of requests is what the counts come from, while the fixture runs CreateImage on
 * the character and gathers the delivered textures. A typical test scripts the answers, calls
 * Start, which waits for the first answer without letting game time pass, then moves the clock
 * with Advance and compares polls, log lines and pictures. The seconds in the log lines are game
 * time, so a test can name the exact second of an answer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "tests/src/conversation/OpenAIFixture.h"
#include "tests/support/LoopbackHttpServer.h"

using engine::LogLevel;
using testing_support::LoopbackHttpServer;

namespace conversation_test {
namespace {

// The picture service: the starting request answers with the status address and the interval,
// each poll with the next scripted status (the last one repeats), and the picture is a PNG.
class PictureService {
public:
    // One scripted answer of the status address. The code is sent as given, so a poll can also
    // fail, as {500, "oops"} does.
    struct Poll {
        int code;
        std::string body;
    };

    // Without a retryAfter the first answer has no such header; otherwise the text is sent
    // unchanged, even when it is no number. polls needs at least one entry, because Serve falls
    // back on the last one.
    explicit PictureService(std::optional<std::string> retryAfter, std::vector<Poll> polls, int pictureCode = 200)
        : retryAfter_(std::move(retryAfter)), polls_(std::move(polls)), pictureCode_(pictureCode) {
        // One green pixel in a 2x2 picture lets a test tell from GetPixel(1, 1) that the pixels
        // survived the PNG and the download.
        engine::Texture2D picture(2, 2);
        picture.SetPixel(1, 1, engine::Color(0, 1, 0, 1));
        const auto png = picture.EncodeToPNG();
        png_.assign(png.begin(), png.end());
        server_ = std::make_unique<LoopbackHttpServer>([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
            Serve(seen, res);
        });
    }

    // With a result, its contentUrl is this service's picture.
    static Poll Status(const std::string& status, bool withResult = false) {
        nlohmann::json body = {{"id", "op-1"}, {"status", status}};
        // The picture's address depends on the running server, which a static method cannot ask,
        // so Serve puts it in place of {picture} when the answer goes out.
        if (withResult) body["result"] = {{"caption", "a cat"}, {"contentUrl", "{picture}"}};
        return {200, body.dump()};
    }

    LoopbackHttpServer& server() { return *server_; }
    std::string Base() const { return server_->Url("/"); }
    std::string PictureUrl() const { return server_->Url("/pictures/cat.png"); }
    // Requests to the status address so far.
    int Polls() const {
        int n = 0;
        // The path is compared without its query, so the api-version part of the status address
        // plays no role in the count.
        for (const auto& seen : server_->Requests()) n += seen.path == "/operations/op-1" ? 1 : 0;
        return n;
    }
    // The picture the download gives from now on.
    void SetPicture(const engine::Texture2D& picture) {
        const auto png = picture.EncodeToPNG();
        // The handler reads png_ on a server thread, so the swap takes the same lock.
        std::lock_guard lock(mutex_);
        png_.assign(png.begin(), png.end());
    }
    int Downloads() const {
        int n = 0;
        for (const auto& seen : server_->Requests()) n += seen.path == "/pictures/cat.png" ? 1 : 0;
        return n;
    }
    // Empty means this service's own status address. It goes out with the first answer, so a test
    // sets it before Start.
    std::string statusUrl;

private:
    void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        if (seen.path == "/dalle/text-to-image") {
            // The body of this answer names no address: the client has to take it from the
            // Operation-Location header.
            res.status = 202;
            res.set_header("Operation-Location", statusUrl.empty() ? server_->Url("/operations/op-1?api-version=2022-08-03-preview") : statusUrl);
            if (retryAfter_) res.set_header("Retry-after", *retryAfter_);
            res.set_content(R"({"id":"op-1","status":"NotStarted"})", "application/json");
        } else if (seen.path == "/operations/op-1") {
            std::lock_guard lock(mutex_);
            // Past the end of the script the last entry is used again: with two polls, the third
            // request finds next_ at 2 and min(2, 1) picks polls_[1]. A single Running thus keeps
            // the client polling.
            const Poll& poll = polls_[std::min(next_, polls_.size() - 1)];
            ++next_;
            std::string body = poll.body;
            // 9 is the length of {picture}; a body without it goes out unchanged.
            if (const size_t at = body.find("{picture}"); at != std::string::npos) body.replace(at, 9, PictureUrl());
            res.status = poll.code;
            res.set_content(body, "application/json");
        } else if (seen.path == "/pictures/cat.png") {
            std::lock_guard lock(mutex_);
            res.status = pictureCode_;
            res.set_content(pictureCode_ == 200 ? png_ : "gone", pictureCode_ == 200 ? "image/png" : "text/plain");
        } else {
            res.status = 404;
        }
    }

    std::optional<std::string> retryAfter_;
    std::vector<Poll> polls_;
    int pictureCode_;
    std::string png_;
    std::mutex mutex_;
    size_t next_ = 0;
    // Declared last so that it is destroyed first, while the mutex, the script and the picture
    // used by its handler still exist.
    std::unique_ptr<LoopbackHttpServer> server_;
};

class OpenAIImageTest : public OpenAITest {
protected:
    // The routine runs on the character and stops with it. When this returns the starting request
    // has been answered, and a poll with a positive interval still waits for game time from
    // Advance.
    void Start(PictureService& service, const std::string& caption = "a red cat") {
        client = MakeClient("", "azure", service.Base());
        character->StartCoroutine(client->CreateImage(caption, [this](std::shared_ptr<engine::Texture2D> texture) {
            pictures.push_back(std::move(texture));
        }));
        ASSERT_TRUE(Settle());
    }
    // regex_search also matches a part of a line, so a pattern meant for a whole line needs ^ and
    // $, and its brackets escaped.
    int Lines(const std::string& pattern) const {
        int n = 0;
        const std::regex re(pattern);
        for (const auto& line : const_cast<OpenAIImageTest*>(this)->log().Lines()) n += std::regex_search(line.text, re) ? 1 : 0;
        return n;
    }

    Scripts::NPC::OpenAI* client = nullptr;
    std::vector<std::shared_ptr<engine::Texture2D>> pictures;
};

TEST_F(OpenAIImageTest, TheStartingRequestAndThePollsAsTheServerSawThem) {
    PictureService service("1", {PictureService::Status("Succeeded", true)});
    Start(service);
    // One second makes the poll due. The download that follows can add a third request, which is
    // why the check below asks for at least two.
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Settle());
    const auto seen = service.server().Requests();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/dalle/text-to-image?api-version=2022-08-03-preview");
    EXPECT_EQ(seen[0].body, R"({"caption":"a red cat","resolution":"1024x1024"})");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].Header("api-key"), kKey);
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].target, "/operations/op-1?api-version=2022-08-03-preview");
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[1].Header("api-key"), kKey);
}

TEST_F(OpenAIImageTest, RetryAfterThreePollsThreeSecondsAfterEachResponse) {
    PictureService service("3", {PictureService::Status("Running"), PictureService::Status("Running"),
                                 PictureService::Status("Running")});
    Start(service);
    EXPECT_EQ(Lines(R"(^Success \(0 secs\)$)"), 1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Advance(0.5f));
    EXPECT_EQ(service.Polls(), 0) << "2.5 s after the response";
    ASSERT_TRUE(Advance(0.5f));
    EXPECT_EQ(service.Polls(), 1) << "3 s after the response";
    EXPECT_EQ(Lines(R"(^Success \(3 secs\)$)"), 1);
    EXPECT_EQ(Lines("^Running$"), 1);

    // The second poll's answer is held back one second of game time: the third poll follows
    // three seconds after that answer, not after the poll went out.
    service.server().Hold();
    // Step is used because Advance would wait for the held answer. Six half seconds lead from 3 s
    // to 6 s, when the second poll goes out, and two more to 7 s, when its answer is let go. The
    // third poll is then due at 10 s; counted from the sending it would be 9 s.
    for (int i = 0; i < 6; ++i) Step(1, 0.5f);
    ASSERT_TRUE(service.server().WaitForWaiting(1));
    EXPECT_EQ(service.Polls(), 2);
    Step(2, 0.5f);
    service.server().Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Lines(R"(^Success \(7 secs\)$)"), 1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Advance(0.5f));
    EXPECT_EQ(service.Polls(), 2) << "9.5 s";
    ASSERT_TRUE(Advance(0.5f));
    EXPECT_EQ(service.Polls(), 3) << "10 s";
    EXPECT_EQ(Lines(R"(^Success \(10 secs\)$)"), 1);
    EXPECT_TRUE(pictures.empty());
}

TEST_F(OpenAIImageTest, RetryAfterZeroPollsOncePerFrame) {
    PictureService service("0", {PictureService::Status("Running"), PictureService::Status("Running"),
                                 PictureService::Status("Running"), PictureService::Status("Succeeded", true)});
    Start(service);
    for (int poll = 0; poll < 3; ++poll) {
        // The frame whose answer was seen sends nothing more; the next one sends the poll.
        EXPECT_EQ(engine::WebRequest::ActiveCount(), 0) << poll;
        Step(1, 1.0f / 60);
        EXPECT_EQ(engine::WebRequest::ActiveCount(), 1) << poll;
        // The starting answer has already logged one Success line, so the wait is for one more
        // than before. It stops in the frame that logs it, before the next poll is sent.
        const int answered = Lines("^Success");
        ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return Lines("^Success") > answered; }));
    }
    EXPECT_EQ(Lines("^Running$"), 3);
}

TEST_F(OpenAIImageTest, SucceededDownloadsAndDeliversAReadablePicture) {
    PictureService service("1", {PictureService::Status("Running"), PictureService::Status("Succeeded", true)});
    Start(service);
    ASSERT_TRUE(Advance(1));
    EXPECT_TRUE(pictures.empty());
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0], nullptr);
    EXPECT_EQ(pictures[0]->width(), 2);
    EXPECT_EQ(pictures[0]->GetPixel(1, 1), engine::Color(0, 1, 0, 1)) << "the pixels can be read";
    EXPECT_EQ(service.Downloads(), 1);
    EXPECT_EQ(Lines("^Succeeded$"), 1);
    EXPECT_EQ(log().Errors(), 0);
    // Twenty game seconds at an interval of one second would show many extra polls if the loop
    // went on after the picture.
    Step(200, 0.1f);
    EXPECT_EQ(service.Polls(), 2) << "the loop ended";
    EXPECT_EQ(pictures.size(), 1u);
}

// A missing header and one that is no number both end the routine after the first answer, without
// an error line. The log is cleared before Start so that its two lines can be checked by position.
TEST_F(OpenAIImageTest, NoUsableRetryAfterEndsQuietly) {
    for (std::optional<std::string> header : {std::optional<std::string>{}, std::optional<std::string>{"soon"}}) {
        PictureService service(header, {PictureService::Status("Succeeded")});
        log().Clear();
        Start(service);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(Advance(1));
        EXPECT_EQ(service.Polls(), 0) << header.value_or("<none>");
        EXPECT_TRUE(pictures.empty());
        ASSERT_EQ(log().Lines().size(), 2u) << "only the first answer's two lines";
        EXPECT_EQ(log().Lines()[0].text, "Success (0 secs)");
        EXPECT_TRUE(log().Lines()[1].text.starts_with("Received: "));
        // The next round overwrites both pointers, so this round's client and character have to be
        // destroyed here.
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// The three answers all carry a picture address, so it is the spelling of the status alone that
// keeps the first two from starting a download. They count as unfinished, and polling goes on to
// the third.
TEST_F(OpenAIImageTest, OnlyTheExactSucceededIsActedUpon) {
    PictureService service("1", {PictureService::Status("succeeded", true), PictureService::Status("SUCCEEDED", true),
                                 PictureService::Status("Succeeded", true)});
    Start(service);
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Advance(1));
    EXPECT_TRUE(pictures.empty()) << "lower and upper case are not recognised";
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(service.Polls(), 3);
    EXPECT_EQ(pictures.size(), 1u);
}

// An HTTP failure says nothing about the state of the operation: the 500 at 1 s costs one error
// line, and the poll at 2 s still brings the picture.
TEST_F(OpenAIImageTest, AFailedPollIsLoggedAndPollingGoesOn) {
    PictureService service("1", {{500, "oops"}, PictureService::Status("Succeeded", true)});
    Start(service);
    ASSERT_TRUE(Advance(1));
    EXPECT_EQ(Lines(R"(^Error: HTTP/1.1 500 Internal Server Error \(1 secs\)$)"), 1);
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_EQ(log().Errors(), 1);
}

// A download is not tried again: five more game seconds after the 404 bring neither another poll
// nor a second download.
TEST_F(OpenAIImageTest, AFailedDownloadIsLoggedAndDeliversNothing) {
    PictureService service("1", {PictureService::Status("Succeeded", true)}, 404);
    Start(service);
    ASSERT_TRUE(Advance(1));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(pictures.empty());
    EXPECT_EQ(Lines(R"(^HTTP/1.1 404 Not Found$)"), 1);
    Step(50, 0.1f);
    EXPECT_EQ(service.Polls(), 1);
    EXPECT_EQ(service.Downloads(), 1);
}

// Both spellings of the cancelled status count. Five seconds pass at a one-second interval and the
// count stays at one poll, with one error line that repeats the status.
TEST_F(OpenAIImageTest, TerminalStatusesEndTheLoop) {
    for (const char* status : {"Failed", "Canceled", "Cancelled", "Deleted"}) {
        PictureService service("1", {PictureService::Status(status)});
        log().Clear();
        Start(service);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(Advance(1));
        EXPECT_EQ(service.Polls(), 1) << status;
        EXPECT_EQ(log().Errors(), 1) << status;
        EXPECT_TRUE(log().Contains(LogLevel::Error, std::string("the service says ") + status)) << status;
        EXPECT_TRUE(pictures.empty());
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// Unlike a failed poll, a 200 answer that is no JSON, or that says Succeeded without a result,
// ends the routine. The service would repeat the same answer, so a loop that went on would show in
// the poll count.
TEST_F(OpenAIImageTest, UnreadableStatusesEndTheRoutine) {
    for (PictureService::Poll poll : {PictureService::Poll{200, "<html>"}, PictureService::Status("Succeeded", false)}) {
        PictureService service("1", {poll});
        log().Clear();
        Start(service);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Advance(1));
        EXPECT_EQ(service.Polls(), 1) << poll.body;
        EXPECT_EQ(log().Errors(), 1) << poll.body;
        EXPECT_TRUE(pictures.empty());
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// The size of a picture is judged from its header before it is decoded: over 4096 on a side it
// is refused with one line; between the size asked for and that, it is scaled down to 1024 on its
// longer side, so the chat keeps the size drawn.
TEST_F(OpenAIImageTest, PicturesAreBoundedBeforeDecodingAndHandedOnAtTheSizeAskedFor) {
    struct Case {
        int width, height;
        int deliveredWidth, deliveredHeight;  // 0: nothing delivered
    };
    // Each refused case is too large on one side and tiny on the other, so both sides have to be
    // checked. 2048x1024 is halved to 1024x512, and 1024x1024 keeps its size.
    for (const Case& c : {Case{4097, 2, 0, 0}, Case{2, 4100, 0, 0}, Case{2048, 1024, 1024, 512}, Case{1024, 1024, 1024, 1024}}) {
        PictureService service("1", {PictureService::Status("Succeeded", true)});
        engine::Texture2D picture(c.width, c.height);
        // With the left half red, pixel (0, 0) of a delivered picture lies far from the colour
        // border and stays pure red after scaling.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width / 2; ++x) picture.SetPixel(x, y, engine::Color(1, 0, 0, 1));
        service.SetPicture(picture);
        log().Clear();
        Start(service);
        ASSERT_TRUE(Advance(1));
        ASSERT_TRUE(Settle());
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        if (c.deliveredWidth == 0) {
            EXPECT_TRUE(pictures.empty()) << size;
            EXPECT_EQ(log().Errors(), 1) << size;
            EXPECT_EQ(Lines("^the picture is " + size + ", larger than 4096x4096$"), 1) << size;
        } else {
            ASSERT_EQ(pictures.size(), 1u) << size;
            EXPECT_EQ(pictures[0]->width(), c.deliveredWidth) << size;
            EXPECT_EQ(pictures[0]->height(), c.deliveredHeight) << size;
            EXPECT_EQ(pictures[0]->GetPixel(0, 0), engine::Color(1, 0, 0, 1)) << size;
            EXPECT_EQ(log().Errors(), 0) << size;
        }
        // The fixture gathers pictures across the cases, and a delivered case expects exactly one.
        pictures.clear();
        engine::Destroy(client->gameObject());
        engine::Destroy(character->gameObject());
    }
}

// PictureService accepts any starting request with 202, so a plain server gives the 401 here. The
// start is not repeated: five seconds later the count is still one.
TEST_F(OpenAIImageTest, AFailedStartIsOneErrorLine) {
    LoopbackHttpServer server([](const auto&, httplib::Response& res) { res.status = 401; });
    client = MakeClient("", "azure", server.Url("/"));
    character->StartCoroutine(client->CreateImage("cat", [this](auto texture) { pictures.push_back(texture); }));
    ASSERT_TRUE(Settle());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Advance(1));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(Lines(R"(^Error: HTTP/1.1 401 Unauthorized \(0 secs\)$)"), 1);
    EXPECT_EQ(log().Errors(), 1);
}

TEST_F(OpenAIImageTest, ACharacterThatGoesStopsThePolling) {
    PictureService service("2", {PictureService::Status("Running")});
    Start(service);
    ASSERT_TRUE(Advance(2));
    EXPECT_EQ(service.Polls(), 1);
    // Deactivating the object stops the coroutine running on it, although the client itself lives
    // on. The ten seconds that follow would have room for five more polls.
    character->gameObject()->SetActive(false);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Advance(2));
    EXPECT_EQ(service.Polls(), 1);
}

// Polls carry the api-key header, which plain http to another host would send readable. The
// routine stops at the address, and the service sees no request after the first.
TEST_F(OpenAIImageTest, AStatusAddressInTheClearIsRefused) {
    PictureService service("1", {PictureService::Status("Running")});
    service.statusUrl = "http://203.0.113.9/operations/op-1";
    Start(service);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "status address is refused"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Advance(1));
    EXPECT_EQ(service.server().RequestCount(), 1u);
}

TEST_F(OpenAIImageTest, PollingGivesUpAfterSixHundredPolls) {
    PictureService service("0", {PictureService::Status("Running")});
    Start(service);
    // The wait is for the routine to end, since the number of frames per round trip varies. Even
    // with no pause between polls, 600 round trips take a while, hence the longer limit.
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return app().routines().RunningCount() == 0; }, 1.0f / 60,
                                           std::chrono::seconds(240)));
    EXPECT_EQ(service.Polls(), Scripts::NPC::OpenAI::kMaxPolls);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "no picture after 600 status polls"));
}

TEST_F(OpenAIImageTest, WithoutAnImageEndpointPicturesAreOff) {
    client = MakeClient("", "azure", "");
    // The routine runs up to its first wait inside StartCoroutine, so the error is there without a
    // frame being stepped.
    character->StartCoroutine(client->CreateImage("cat", [this](auto texture) { pictures.push_back(texture); }));
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0);
    EXPECT_TRUE(log().Contains(LogLevel::Error, "imageEndpoint"));
}

}  // namespace
}  // namespace conversation_test
