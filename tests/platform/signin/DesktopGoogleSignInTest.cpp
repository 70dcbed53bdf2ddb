/*
 * Plays a whole desktop sign-in on the local machine: a loopback server acts as the token endpoint
 * and a thread acts as the browser. The fixture's opener keeps the code challenge from the
 * authorization URL and sends back the redirect that the test chose. The client then posts the
 * code to the server, whose handler checks the verifier against the kept challenge. Meanwhile the
 * main thread steps the app until the task is done, and the test compares the outcome with what
 * server and browser saw.
 */
#include "platform/signin/DesktopGoogleSignIn.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include <httplib.h>

#include "engine/core/Base64.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

using platform::signin::DesktopGoogleSignIn;
using platform::signin::GoogleAccount;
using platform::signin::GoogleSettings;
using testing_support::LoopbackHttpServer;

namespace {

// Parses what follows the first '?'; a repeated parameter keeps one value, as the map holds one
// per key. Without a '?', find gives npos, npos + 1 wraps to 0 and the whole string is read as a
// query.
std::map<std::string, std::string> Query(const std::string& url) {
    std::map<std::string, std::string> out;
    httplib::Params params;
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    for (const auto& [k, v] : params) out[k] = v;
    return out;
}

// Computes the PKCE challenge of a verifier: SHA-256, then Base64 in its URL alphabet without
// padding. The 32-byte digest encodes to 44 characters, the last of them '=', so 43 remain, the
// length the first test expects of code_challenge.
std::string S256(const std::string& verifier) {
    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    std::string text = engine::Base64::Encode(digest);
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Plays Google's token endpoint: takes the one code it handed out, with the verifier of the
// challenge the browser was sent.
class DesktopGoogleSignInTest : public testing_support::EngineTest {
protected:
    // The handler captures this before challenge is constructed. That works because the server's
    // URL is first handed out in the constructor body, and a token request follows only after the
    // opener has stored the challenge.
    DesktopGoogleSignInTest()
        : server([this](const LoopbackHttpServer::Seen& seen, httplib::Response& response) {
              httplib::Params form;
              httplib::detail::parse_query_text(seen.body, form);
              std::map<std::string, std::string> got(form.begin(), form.end());
              // A missing field reads as an empty string here, so a form without a code is refused
              // in the same way as one with a wrong code.
              if (got["code"] != "code-1" || S256(got["code_verifier"]) != challenge) {
                  response.status = 400;
                  response.set_content(R"({"error":"invalid_grant","error_description":"Bad Request"})", "application/json");
                  return;
              }
              response.set_content(R"({"access_token":"at","expires_in":3599,"id_token":"google-id-token","token_type":"Bearer"})",
                                   "application/json");
          }) {
        settings.clientId = "client-1.apps.example";
        settings.clientSecret = "installed-secret";
        // The openers in these tests read this URL or ignore it but do not fetch it, so nothing
        // has to listen there.
        settings.authEndpoint = "http://127.0.0.1:1/auth";
        settings.tokenEndpoint = server.Url("/token");
    }
    void TearDown() override {
        // Destroying a joinable std::thread ends the process. This join covers a test that left
        // through a failed ASSERT before its own join.
        if (browser.joinable()) browser.join();
        EngineTest::TearDown();
    }

    // A browser that follows the consent page straight to the redirect with the given answer.
    DesktopGoogleSignIn::BrowserOpener Browser(std::function<std::string(std::map<std::string, std::string>&)> answer) {
        // The lambda outlives the call to Browser, so it holds its own copy of answer. It also
        // captures the fixture, which must therefore outlive the sign-in.
        return [this, answer](const std::string& url) -> engine::Result<void> {
            opened = url;
            auto query = Query(url);
            challenge = query["code_challenge"];
            const std::string redirect = query["redirect_uri"];
            const std::string path = answer(query);
            // The requests run on a thread of their own so that the opener can return at once;
            // redirect and path are copied because the thread goes on after that return.
            browser = std::thread([this, redirect, path] {
                httplib::Client client(redirect);
                // Browsers ask for an icon unprompted. Sent ahead of the real redirect, this
                // request must not be taken as the answer to the sign-in.
                client.Get("/favicon.ico");
                auto result = client.Get(path);
                // -1 means that no response came, while the initial 0 means that the browser has
                // not finished yet.
                redirectStatus = result ? result->status : -1;
            });
            return engine::Ok();
        };
    }

    // Steps frames until the task is done. EXPECT_TRUE does not leave the function, so Result is
    // read even after a wait that failed.
    engine::Result<GoogleAccount> Wait(engine::Task<GoogleAccount> task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }

    LoopbackHttpServer server;
    GoogleSettings settings;
    std::string opened;
    std::string challenge;
    std::thread browser;
    std::atomic<int> redirectStatus{0};
};

}  // namespace

TEST_F(DesktopGoogleSignInTest, TheCodeFromTheLoopbackRedirectIsExchangedWithItsVerifier) {
    DesktopGoogleSignIn google(settings, Browser([](auto& q) { return "/?state=" + q["state"] + "&code=code-1&scope=openid"; }));
    auto account = Wait(google.SignIn());
    ASSERT_TRUE(account.ok()) << account.error().text;
    EXPECT_EQ(account->idToken, "google-id-token");

    auto query = Query(opened);
    // Searching with rfind from position 0 is a prefix test: the result is 0 just when the URL
    // starts with this text.
    EXPECT_EQ(opened.rfind("http://127.0.0.1:1/auth?", 0), 0u) << opened;
    EXPECT_EQ(query["client_id"], "client-1.apps.example");
    EXPECT_EQ(query["response_type"], "code");
    EXPECT_EQ(query["scope"], "openid email profile");
    EXPECT_EQ(query["code_challenge_method"], "S256");
    EXPECT_EQ(query["code_challenge"].size(), 43u);
    EXPECT_EQ(query["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(query.count("client_secret"), 0u) << "the secret never goes to the browser";

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/token");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    httplib::Params form;
    httplib::detail::parse_query_text(seen[0].body, form);
    std::map<std::string, std::string> sent(form.begin(), form.end());
    EXPECT_EQ(sent["grant_type"], "authorization_code");
    // The exchange must repeat the redirect address given to the browser exactly, including the
    // port chosen for this sign-in.
    EXPECT_EQ(sent["redirect_uri"], query["redirect_uri"]);
    EXPECT_EQ(sent["client_secret"], "installed-secret");
    // The sign-in can finish before the browser thread has stored its status, so the join has to
    // come before redirectStatus is read.
    browser.join();
    EXPECT_EQ(redirectStatus, 200);
}

TEST_F(DesktopGoogleSignInTest, ARefusalAForeignStateOrARefusedCodeEndsTheSignIn) {
    struct Case {
        const char* name;
        std::function<std::string(std::map<std::string, std::string>&)> answer;
        std::string error;
        size_t exchanges;
    };
    // The last column is the number of token requests. A refusal and a foreign state end before
    // the exchange, so 0; code-2 with the right state reaches the server and is turned down there,
    // so 1.
    const Case cases[] = {
        {"cancelled", [](auto& q) { return "/?state=" + q["state"] + "&error=access_denied"; }, "Google sign-in: access_denied", 0},
        {"foreign state", [](auto&) { return std::string("/?state=other&code=code-1"); },
         "the redirect carried another sign-in's state", 0},
        {"refused code", [](auto& q) { return "/?state=" + q["state"] + "&code=code-2"; }, "Google sign-in: invalid_grant", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server whose count keeps growing, so each case looks at the
        // difference.
        const size_t before = server.RequestCount();
        DesktopGoogleSignIn google(settings, Browser(c.answer));
        auto account = Wait(google.SignIn());
        ASSERT_FALSE(account.ok());
        EXPECT_EQ(account.error().text, c.error);
        EXPECT_EQ(server.RequestCount() - before, c.exchanges);
        // The next case assigns a new thread to browser, which would end the process if this one
        // were still joinable.
        browser.join();
    }
}

TEST_F(DesktopGoogleSignInTest, NoClientIdOrNoBrowserIsAFailureAtOnce) {
    GoogleSettings none = settings;
    none.clientId.clear();
    // The temporary client lives to the end of the full expression, so it is still there while
    // Wait steps the app.
    EXPECT_EQ(Wait(DesktopGoogleSignIn(none).SignIn()).error().text, "google.clientId is not set");
    DesktopGoogleSignIn google(settings, [](const std::string&) -> engine::Result<void> {
        return engine::Fail(engine::ErrorKind::Unavailable, "no browser");
    });
    EXPECT_EQ(Wait(google.SignIn()).error().text, "no browser");
    EXPECT_EQ(server.RequestCount(), 0u);
}

// A token endpoint that redirects: the code, its verifier and the client secret are not re-posted
// to the other host, and nothing it would answer is taken.
TEST_F(DesktopGoogleSignInTest, ARedirectFromTheTokenEndpointIsNotFollowed) {
    // The answer looks like a good one, so a client that followed the redirect would sign in and
    // fail the checks below.
    LoopbackHttpServer elsewhere([](const auto&, httplib::Response& res) {
        res.set_content(R"({"id_token":"theirs","token_type":"Bearer"})", "application/json");
    });
    LoopbackHttpServer redirecting([&](const auto&, httplib::Response& res) {
        // A 307 tells the client to repeat the POST with its body at the new address, which would
        // carry the code and the secret along.
        res.status = 307;
        res.set_header("Location", elsewhere.Url("/token"));
    });
    settings.tokenEndpoint = redirecting.Url("/token");
    DesktopGoogleSignIn google(settings, Browser([](auto& q) { return "/?state=" + q["state"] + "&code=code-1"; }));
    auto account = Wait(google.SignIn());
    EXPECT_FALSE(account.ok());
    EXPECT_EQ(redirecting.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u) << "the code and the client secret went to another host";
    browser.join();
}

// A browser opener that waits for its browser (xdg-open with a browser in the foreground) keeps
// the game running, and stopping the sign-in meanwhile ends it at once.
TEST_F(DesktopGoogleSignInTest, AnOpenerThatWaitsDoesNotHoldTheGameAndTheSignInCanBeStopped) {
    // The promise is a gate: the opener blocks on its future until the test sets it, so the frames
    // below run while the opener is certainly still waiting.
    auto letGo = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = letGo->get_future().share();
    std::atomic<bool> called{false};
    auto google = std::make_unique<DesktopGoogleSignIn>(settings, [released, &called](const std::string&) -> engine::Result<void> {
        called = true;
        released.wait();
        return engine::Ok();
    });
    auto task = google->SignIn();
    EXPECT_FALSE(task.IsDone()) << "SignIn came back while the opener still waits";
    ASSERT_TRUE(testing_support::StepUntil(app(), [&] { return called.load(); }));
    Step(3);
    EXPECT_FALSE(task.IsDone());
    // No frame is stepped between this call and the next check, so SignOut itself has to complete
    // the task.
    google->SignOut();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result().error().text, "the Google sign-in was stopped");
    // The opener's thread holds nothing of the client, which may be gone before it returns.
    google.reset();
    // The opener returns only now, after the client was destroyed; the frames that follow let any
    // late effect of that show up.
    letGo->set_value();
    Step(2);
}
