/*
 * Drives FirebaseAuthService against HTTP servers on the loopback interface and checks what it
 * sends, what it keeps on disk and how it takes refusals, redirects and oversized answers. The
 * fixture points the emulator host in the settings at a server answered by Serve; Make builds a
 * service from those settings, and Wait steps the app until a task is done. Services built in one
 * test share one data folder, so a second Make acts as a restart that reads the kept user. Some
 * tests change the emulator host between two Make calls to put that kept user before another
 * server. The settings and token lifetime tests run without the fixture.
 */
#include "platform/cloud/FirebaseAuthService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Config.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StepUntil.h"

using platform::cloud::AuthCredential;
using platform::cloud::FirebaseAuthService;
using platform::cloud::FirebaseSettings;
using testing_support::LoopbackHttpServer;

namespace {

// With an emulator set, the real host name becomes the first path segment, so one port can serve
// both APIs. These prefixes must match what IdentityToolkitBase and SecureTokenBase build.
const std::string kToolkit = "/identitytoolkit.googleapis.com/v1/";
const std::string kSecureToken = "/securetoken.googleapis.com/v1/token";

// The code goes into the message field, and the tests expect to find it unchanged as the error
// text of the failed task, for example INVALID_REFRESH_TOKEN.
void Error(httplib::Response& response, const std::string& code) {
    response.status = 400;
    response.set_content(nlohmann::json{{"error", {{"code", 400}, {"message", code}, {"errors", nlohmann::json::array()}}}}.dump(),
                         "application/json");
}

// Speaks as the account emulator does: answers by path, knows one refresh token per account.
void Serve(const LoopbackHttpServer::Seen& seen, httplib::Response& response) {
    // The token endpoint receives a form, not JSON, so parsing must not throw here; a failed parse
    // gives a discarded value. The branches that call value() need a JSON object, because value()
    // throws on other types.
    const nlohmann::json body = nlohmann::json::parse(seen.body, nullptr, false);
    if (seen.path == kToolkit + "accounts:signUp") {
        response.set_content(R"({"kind":"identitytoolkit#SignupNewUserResponse","idToken":"id-anon-1",)"
                             R"("refreshToken":"refresh-anon-1","expiresIn":"3600","localId":"uid-anon"})",
                             "application/json");
    } else if (seen.path == kToolkit + "accounts:signInWithIdp") {
        const std::string post = body.value("postBody", "");
        // This is a prefix match: a token that begins with "bad" is refused whatever follows it.
        if (post.find("id_token=bad") != std::string::npos) return Error(response, "INVALID_IDP_RESPONSE : bad token");
        // The provider is read back from the form text, so the uid in the answer shows which
        // provider the service really sent.
        const bool apple = post.find("providerId=apple.com") != std::string::npos;
        response.set_content(nlohmann::json{{"localId", apple ? "uid-apple" : "uid-google"},
                                             {"idToken", "id-idp-1"},
                                             {"refreshToken", "refresh-idp-1"},
                                             {"expiresIn", "3600"},
                                             {"providerId", apple ? "apple.com" : "google.com"},
                                             {"displayName", "Ada"},
                                             {"email", "ada@example.com"}}
                                 .dump(),
                             "application/json");
    } else if (seen.path == kSecureToken) {
        // Only refresh-anon-1 is accepted, while the answer below hands out refresh-anon-2. A
        // service can therefore refresh once after an anonymous sign-up, and its next refresh is
        // refused.
        if (seen.body.find("refresh_token=refresh-anon-1") == std::string::npos) return Error(response, "INVALID_REFRESH_TOKEN");
        // This endpoint names its fields in snake case, unlike the sign-up answer with idToken and
        // expiresIn, so the service has to read both spellings.
        response.set_content(R"({"access_token":"id-anon-2","expires_in":"3600","token_type":"Bearer",)"
                             R"("refresh_token":"refresh-anon-2","id_token":"id-anon-2","user_id":"uid-anon"})",
                             "application/json");
    } else if (seen.path == kToolkit + "accounts:delete") {
        if (body.value("idToken", "") == "id-gone") return Error(response, "USER_NOT_FOUND");
        response.set_content(R"({"kind":"identitytoolkit#DeleteAccountResponse"})", "application/json");
    } else {
        // A wrongly built URL ends here, so it shows up as a failed task and not as a plausible
        // answer.
        response.status = 404;
    }
}

// The server is started by the constructor before its port is read into the settings. Each test
// gets its own server, so request counts start at zero.
class FirebaseAuthServiceTest : public testing_support::EngineTest {
protected:
    FirebaseAuthServiceTest() : server(Serve) {
        settings.present = true;
        settings.apiKey = "test-api-key";
        settings.projectId = "companion-test";
        settings.authEmulatorHost = "127.0.0.1:" + std::to_string(server.port());
    }

    // Settings have to be changed before this call for the new service to be built with them. The
    // folder stays the same from call to call, which is what lets a later service find the user of
    // an earlier one.
    std::unique_ptr<FirebaseAuthService> Make() { return std::make_unique<FirebaseAuthService>(settings, dataDir() / "firebase"); }
    std::filesystem::path UserFile() const { return dataDir() / "firebase" / "companion-test" / "user.json"; }

    // The check is EXPECT and not ASSERT because ASSERT can only be used in functions returning
    // void. After a time-out the test is marked as failed, but Result() is still called.
    template <class T>
    engine::Result<T> Wait(engine::Task<T> task) {
        EXPECT_TRUE(testing_support::StepUntil(app(), [&] { return task.IsDone(); }));
        return task.Result();
    }

    LoopbackHttpServer server;
    FirebaseSettings settings;
};

}  // namespace

TEST_F(FirebaseAuthServiceTest, AnonymousSignUpAsTheServiceSeesItAndTheUserKeptPrivately) {
    auto service = Make();
    ASSERT_TRUE(service->CheckAvailable().ok());
    auto user = Wait(service->SignInAnonymously());
    ASSERT_TRUE(user.ok()) << user.error().text;
    EXPECT_EQ(user->uid, "uid-anon");
    EXPECT_TRUE(user->IsAnonymous());

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, kToolkit + "accounts:signUp?key=test-api-key");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    // The whole body is compared, so an extra field fails the test as much as a missing one.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body), nlohmann::json({{"returnSecureToken", true}}));

    struct stat info {};
    ASSERT_EQ(::stat(UserFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The test writes the token into a log line itself, so the check covers the masking of lines
    // that the service did not write.
    engine::Log("kept refresh-anon-1 for the next start");
    EXPECT_FALSE(log().Contains("refresh-anon-1")) << "the refresh token is masked in every line";

    // The first service is still alive, so the user file must already be written when the sign-in
    // task ends, not when the service is destroyed.
    auto restarted = Make();
    ASSERT_TRUE(restarted->CurrentUser());
    EXPECT_EQ(restarted->CurrentUser()->uid, "uid-anon");
    EXPECT_EQ(restarted->CurrentUser()->refreshToken, "refresh-anon-1");
}

TEST_F(FirebaseAuthServiceTest, IdentityProviderCredentialsGoInThePostBody) {
    struct Case {
        AuthCredential credential;
        std::string postBody;
        std::string uid;
    };
    // The token and nonce must be percent-encoded: "apple+token" becomes apple%2Btoken, since a
    // bare plus in a form reads as a space, and the space in "raw nonce" becomes %20. Without a
    // nonce the whole nonce part is left out, as in the first case. The fourth value, code-1, does
    // not appear in the post body.
    const Case cases[] = {
        {{AuthCredential::kGoogle, "google-id.token", {}, {}}, "id_token=google-id.token&providerId=google.com", "uid-google"},
        {{AuthCredential::kApple, "apple+token", "raw nonce", "code-1"},
         "id_token=apple%2Btoken&providerId=apple.com&nonce=raw%20nonce", "uid-apple"},
    };
    auto service = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credential.providerId);
        // The count before the call is the index of the request the call will make: 0 for the
        // first case, 1 for the second. If nothing is sent, at() below throws.
        const size_t before = server.RequestCount();
        auto user = Wait(service->SignInWithCredential(c.credential));
        ASSERT_TRUE(user.ok()) << user.error().text;
        EXPECT_EQ(user->uid, c.uid);
        EXPECT_EQ(user->providerId, c.credential.providerId);
        EXPECT_EQ(user->displayName, "Ada");
        const auto seen = server.Requests().at(before);
        EXPECT_EQ(seen.target, kToolkit + "accounts:signInWithIdp?key=test-api-key");
        const auto body = nlohmann::json::parse(seen.body);
        EXPECT_EQ(body["postBody"], c.postBody);
        EXPECT_EQ(body["requestUri"], "http://localhost");
        EXPECT_EQ(body["returnSecureToken"], true);
    }
    // The form now starts with id_token=bad, which Serve refuses. The last successful case was
    // Apple, hence uid-apple is the user expected to remain.
    auto refused = Wait(service->SignInWithCredential({AuthCredential::kGoogle, "bad", {}, {}}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text, "INVALID_IDP_RESPONSE : bad token");
    EXPECT_EQ(service->CurrentUser()->uid, "uid-apple") << "a refused sign-in leaves the signed-in user";
    // Serve has no refusal for this provider, so the failure has to come from the service itself.
    EXPECT_FALSE(Wait(service->SignInWithCredential({"facebook.com", "x", {}, {}})).ok());
}

TEST_F(FirebaseAuthServiceTest, AnExpiredTokenIsRefreshedOnceForEveryoneWaiting) {
    auto service = Make();
    ASSERT_TRUE(Wait(service->SignInAnonymously()).ok());
    EXPECT_EQ(*Wait(service->GetIdToken()), "id-anon-1");
    EXPECT_EQ(server.RequestCount(), 1u) << "a fresh token is given without asking";

    // The token lives 3600 seconds and 3541 have now passed. With 59 seconds left it is not yet
    // expired, but the service must already renew it.
    AdvanceClock(std::chrono::minutes(59) + std::chrono::seconds(1));
    // Both calls are made before either is waited for, so the second arrives while the first
    // refresh is pending and has to join it. Serve would accept refresh-anon-1 twice, so only the
    // request count below reveals a second refresh.
    auto first = service->GetIdToken();
    auto second = service->GetIdToken();
    EXPECT_EQ(*Wait(first), "id-anon-2");
    EXPECT_EQ(*Wait(second), "id-anon-2");
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, kSecureToken + "?key=test-api-key");
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[1].body, "grant_type=refresh_token&refresh_token=refresh-anon-1");
    EXPECT_EQ(Make()->CurrentUser()->refreshToken, "refresh-anon-2") << "the new refresh token is kept";
}

TEST_F(FirebaseAuthServiceTest, ARefusedRefreshTokenSignsTheUserOut) {
    auto service = Make();
    ASSERT_TRUE(Wait(service->SignInAnonymously()).ok());
    // Passing true forces a refresh although the token is fresh. It uses up refresh-anon-1 and
    // leaves the service holding refresh-anon-2.
    ASSERT_TRUE(Wait(service->GetIdToken(true)).ok());
    // The service now knows refresh-anon-2 only as used up: the next refresh is refused.
    auto token = Wait(service->GetIdToken(true));
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().text, "INVALID_REFRESH_TOKEN");
    EXPECT_FALSE(service->CurrentUser());
    // The file has to go too, otherwise the next start would bring the refused user back.
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(FirebaseAuthServiceTest, DeletionSendsTheIdTokenAndReportsTheServicesRefusal) {
    auto service = Make();
    EXPECT_FALSE(Wait(service->DeleteUser()).ok()) << "nobody is signed in";
    // Without a user the deletion must fail locally, before a request is made.
    EXPECT_EQ(server.RequestCount(), 0u);
    ASSERT_TRUE(Wait(service->SignInAnonymously()).ok());
    ASSERT_TRUE(Wait(service->DeleteUser()).ok());
    const auto seen = server.Requests();
    // One sign-up and one deletion: the ID token is still fresh, so no refresh comes between them.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, kToolkit + "accounts:delete?key=test-api-key");
    EXPECT_EQ(nlohmann::json::parse(seen[1].body), nlohmann::json({{"idToken", "id-anon-1"}}));
    EXPECT_FALSE(service->CurrentUser());
}

TEST_F(FirebaseAuthServiceTest, AnUnreachableServiceIsAFailureAndKeepsTheUser) {
    auto service = Make();
    ASSERT_TRUE(Wait(service->SignInAnonymously()).ok());
    // The test counts on nothing listening at this port, so the connection itself fails. The first
    // service has already written the user that the next one loads.
    settings.authEmulatorHost = "127.0.0.1:9";
    auto offline = Make();
    ASSERT_TRUE(offline->CurrentUser());
    // The refresh is forced so that the service has to reach for the network.
    auto token = Wait(offline->GetIdToken(true));
    EXPECT_FALSE(token.ok());
    EXPECT_TRUE(offline->CurrentUser()) << "a passing fault is no reason to sign out";
}

TEST(FirebaseSettingsTest, WhatMakesTheProjectUsable) {
    struct Case {
        const char* apiKey;
        const char* projectId;
        const char* emulator;
        bool usable;
    };
    const Case cases[] = {
        {"key", "my-project", "", true},
        {"", "my-project", "", false},
        {"", "my-project", "localhost:9099", true},
        {"key", "", "", false},
        {"key", "../../etc", "", false},
        {"key", "My-Project", "", false},
        {"key", "my-project", "evil.example/x?", false},
    };
    for (const Case& c : cases) {
        FirebaseSettings settings;
        settings.apiKey = c.apiKey;
        settings.projectId = c.projectId;
        settings.authEmulatorHost = c.emulator;
        EXPECT_EQ(settings.Check().ok(), c.usable) << c.apiKey << " " << c.projectId << " " << c.emulator;
    }
}

TEST(FirebaseSettingsTest, TheCloudTimeOutIsBoundedAndDefaultsToThirtySeconds) {
    struct Case {
        const char* section;
        int seconds;
    };
    // A value outside the range falls back to the default and is not moved to the nearest bound:
    // 600 is kept, but 601 gives 30 and not 600.
    const Case cases[] = {
        {"{}", 30}, {R"({"cloudTimeoutSeconds": 5})", 5}, {R"({"cloudTimeoutSeconds": 600})", 600},
        {R"({"cloudTimeoutSeconds": 0})", 30}, {R"({"cloudTimeoutSeconds": -4})", 30}, {R"({"cloudTimeoutSeconds": 601})", 30},
    };
    for (const Case& c : cases) {
        auto config = engine::Config::Parse(std::string(R"({"firebase": )") + c.section + "}");
        ASSERT_TRUE(config) << config.error().text;
        EXPECT_EQ(FirebaseSettings::FromConfig(config->Section("firebase")).cloudTimeoutSeconds, c.seconds) << c.section;
    }
}

TEST(FirebaseSettingsTest, TheRealServicesOverHttpsUnlessAnEmulatorIsSet) {
    FirebaseSettings settings;
    settings.apiKey = "key";
    settings.projectId = "p";
    testing_support::TempDir dir;
    EXPECT_EQ(FirebaseAuthService(settings, dir.Path()).IdentityToolkitBase(), "https://identitytoolkit.googleapis.com/v1/");
    EXPECT_EQ(FirebaseAuthService(settings, dir.Path()).SecureTokenBase(), "https://securetoken.googleapis.com/v1/");
    // An emulator changes the scheme to plain http and moves the real host name into the path.
    settings.authEmulatorHost = "localhost:9099";
    EXPECT_EQ(FirebaseAuthService(settings, dir.Path()).IdentityToolkitBase(),
              "http://localhost:9099/identitytoolkit.googleapis.com/v1/");
}

namespace {

// The token endpoint answers 307 to another host: the refresh token is not re-posted there, that
// host's tokens are never taken, and the kept user keeps its own tokens.
TEST_F(FirebaseAuthServiceTest, ARedirectFromTheTokenEndpointIsNotFollowed) {
    // The answer is well formed, so a client that followed the redirect would succeed and take
    // these tokens. This server is declared before the redirecting one, whose handler refers to it
    // and must be destroyed first.
    LoopbackHttpServer elsewhere([](const auto&, httplib::Response& res) {
        res.set_content(R"({"id_token":"stolen","refresh_token":"stolen-refresh","expires_in":"3600"})", "application/json");
    });
    // This sign-in goes to the fixture's usual server and leaves a kept user for the redirected
    // service to load.
    auto service = Make();
    ASSERT_TRUE(Wait(service->SignInAnonymously()).ok());
    LoopbackHttpServer redirecting([&](const auto&, httplib::Response& res) {
        // Status 307 asks the client to repeat the same method and body at the new location, which
        // here would carry the refresh token along.
        res.status = 307;
        res.set_header("Location", elsewhere.Url(kSecureToken));
    });
    settings.authEmulatorHost = "127.0.0.1:" + std::to_string(redirecting.port());
    auto redirected = Make();
    auto token = Wait(redirected->GetIdToken(true));
    EXPECT_FALSE(token.ok());
    EXPECT_EQ(redirecting.RequestCount(), 1u);
    EXPECT_EQ(elsewhere.RequestCount(), 0u) << "the refresh token went to another host";
    ASSERT_TRUE(redirected->CurrentUser());
    EXPECT_EQ(redirected->CurrentUser()->refreshToken, "refresh-anon-1");
}

TEST_F(FirebaseAuthServiceTest, AnAnswerLongerThanAnyAccountAnswerIsRefused) {
    LoopbackHttpServer huge([](const auto&, httplib::Response& res) {
        // The padding alone is 1048576 bytes, sixteen times the limit of 65536. The required
        // fields are present and the JSON is valid, so size is the only reason to refuse.
        res.set_content(R"({"idToken":"i","refreshToken":"r","localId":"u","x":")" + std::string(1 << 20, 'x') + "\"}",
                        "application/json");
    });
    settings.authEmulatorHost = "127.0.0.1:" + std::to_string(huge.port());
    auto service = Make();
    auto user = Wait(service->SignInAnonymously());
    ASSERT_FALSE(user.ok());
    EXPECT_EQ(user.error().text, "the answer is larger than 65536 bytes");
    EXPECT_FALSE(service->CurrentUser());
}

TEST_F(FirebaseAuthServiceTest, AnAnswerNestedTooDeepIsRefusedWithItsReason) {
    LoopbackHttpServer deep([](const auto&, httplib::Response& res) {
        // Within the size bound, far past the depth bound.
        res.set_content(R"({"idToken":"i","refreshToken":"r","localId":"u","x":)" + std::string(20000, '[') +
                            std::string(20000, ']') + "}",
                        "application/json");
    });
    settings.authEmulatorHost = "127.0.0.1:" + std::to_string(deep.port());
    auto service = Make();
    auto user = Wait(service->SignInAnonymously());
    ASSERT_FALSE(user.ok());
    // The two runs of brackets come to about 40000 bytes, under the 65536 limit, so the answer
    // passes the size check and this different message shows that the depth check stopped it.
    EXPECT_EQ(user.error().text, "the account service's answer nests deeper than 512 levels");
    EXPECT_FALSE(service->CurrentUser());
}

// Lifetimes are clamped before they reach the clock: an hour for what is missing or not a
// positive count, a day at most, whatever the number's size or form.
TEST(FirebaseTokenLifetimeTest, LifetimesAreClampedBeforeTheClock) {
    struct Case {
        const char* answer;
        long long seconds;
    };
    // The number may come as a string or as a JSON number. 18446744073709551615 is the largest
    // unsigned 64-bit value and would turn into -1 if read as signed, giving an hour where a day
    // is expected. The 26-digit string fits no 64-bit type and still counts as too large. A
    // floating-point form such as 1e300 is not taken as a count, so it gives the hour.
    const Case cases[] = {
        {R"({"expiresIn":"3600"})", 3600},
        {R"({"expiresIn":120})", 120},
        {R"({"expiresIn":"99999999999"})", 86400},
        {R"({"expiresIn":99999999999})", 86400},
        {R"({"expiresIn":18446744073709551615})", 86400},
        {R"({"expiresIn":"99999999999999999999999999"})", 86400},
        {R"({"expiresIn":"-5"})", 3600},
        {R"({"expiresIn":-9223372036854775808})", 3600},
        {R"({"expiresIn":"0"})", 3600},
        {R"({"expiresIn":"soon"})", 3600},
        {R"({"expiresIn":1e300})", 3600},
        {R"({})", 3600},
    };
    for (const Case& c : cases) {
        const auto answer = nlohmann::json::parse(c.answer);
        EXPECT_EQ(FirebaseAuthService::TokenLifetime(answer, "expiresIn").count(), c.seconds) << c.answer;
        (void)(engine::Clock::Now() + FirebaseAuthService::TokenLifetime(answer, "expiresIn"));
    }
}

}  // namespace
