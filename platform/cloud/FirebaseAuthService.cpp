/*
 * Signs users in, keeps their tokens fresh and deletes accounts by POSTing to two REST services.
 * Both sign-in ways meet in SignIn, which sends through Call, turns the JSON into a user with
 * UserFromAnswer and stores that user in the base class before the caller's task completes.
 * GetIdToken hands out the stored token, or refreshes it and serves all waiting callers from one
 * answer. DeleteUser first needs a token from GetIdToken, so it can trigger a refresh too. The
 * shared state is the current user, the requests in inFlight_ and the callers in refreshWaiters_.
 */
#include "platform/cloud/FirebaseAuthService.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/net/UrlEncode.h"
#include "engine/core/Log.h"

namespace platform::cloud {
namespace {

using engine::UrlEncode;

// expiresIn comes as a text of seconds ("3600"); a missing or odd one counts as an hour. The
// service gives an hour; anything over a day is taken as a day, so no answer can push the expiry
// past what the clock holds (or keep a token in use for ever).
std::chrono::seconds ClampedLifetime(const nlohmann::json& answer, const char* member) {
    // The default stays in force when the member is absent or of another type, such as 1800.5 or
    // true. "7200" gives 7200 seconds, "0" and "soon" give 3600, and "1000000" gives 86400.
    constexpr long long kHour = 3600;
    constexpr long long kDay = 24 * kHour;
    long long seconds = kHour;
    if (auto it = answer.find(member); it != answer.end()) {
        // The unsigned test has to come before the integer one, because nlohmann reports unsigned
        // numbers as integers as well. It compares before converting: a value too large for long
        // long could otherwise turn negative and count as an hour instead of a day. A text too
        // large needs no such care, since strtoll stops at the largest long long.
        if (it->is_string()) seconds = std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
        else if (it->is_number_unsigned()) seconds = it->get<std::uint64_t>() > static_cast<std::uint64_t>(kDay) ? kDay : it->get<long long>();
        else if (it->is_number_integer()) seconds = it->get<long long>();
    }
    if (seconds <= 0) seconds = kHour;
    return std::chrono::seconds(std::min(seconds, kDay));
}

// A missing member and one that is not a text both come back empty, so callers test for emptiness
// only.
std::string Text(const nlohmann::json& answer, const char* member) {
    auto it = answer.find(member);
    return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Answers that mean the kept sign-in is over, as opposed to a passing fault.
bool EndsSignIn(const std::string& code) {
    static const char* kCodes[] = {"INVALID_REFRESH_TOKEN", "TOKEN_EXPIRED", "USER_NOT_FOUND", "USER_DISABLED",
                                   "INVALID_ID_TOKEN"};
    // Compares the start of the code only, so an answer with an explanation after it, such as
    // "USER_DISABLED : reason", still counts. The same word later in the text does not.
    return std::any_of(std::begin(kCodes), std::end(kCodes), [&](const char* c) { return code.rfind(c, 0) == 0; });
}

}  // namespace

// The base class is initialised before settings_, so the path is built while settings still holds
// its values; the move comes after. Check has passed the project id before it becomes a folder
// name. Settings that fail it share the folder "unconfigured".
FirebaseAuthService::FirebaseAuthService(FirebaseSettings settings, const std::filesystem::path& folder)
    : AuthService(folder / (settings.Check() ? settings.projectId : std::string("unconfigured")) / "user.json"),
      settings_(std::move(settings)) {}

FirebaseAuthService::~FirebaseAuthService() = default;

// Anonymous sign-in is not listed, as it has no credential and goes through SignInAnonymously.
bool FirebaseAuthService::SupportsProvider(std::string_view providerId) const {
    return providerId == AuthCredential::kGoogle || providerId == AuthCredential::kApple;
}

std::string FirebaseAuthService::Description() const {
    return settings_.authEmulatorHost.empty() ? "Your account is kept online." : "Your account is kept on the local emulator.";
}

std::string FirebaseAuthService::IdentityToolkitBase() const {
    if (!settings_.authEmulatorHost.empty())
        return "http://" + settings_.authEmulatorHost + "/identitytoolkit.googleapis.com/v1/";
    return "https://identitytoolkit.googleapis.com/v1/";
}

std::string FirebaseAuthService::SecureTokenBase() const {
    if (!settings_.authEmulatorHost.empty()) return "http://" + settings_.authEmulatorHost + "/securetoken.googleapis.com/v1/";
    return "https://securetoken.googleapis.com/v1/";
}

// Calls reply with a JSON object or an error, never with another kind of JSON, so the reply
// handlers can look up members without testing the type.
void FirebaseAuthService::Call(const std::string& url, std::string body, const char* contentType, Reply reply) {
    auto request = engine::WebRequest::Post(url + "?key=" + UrlEncode(settings_.apiKey), std::move(body));
    request->SetRequestHeader("Content-Type", contentType);
    request->SetTimeout(60);
    // The body carries tokens and the address the key: neither goes where a redirect points.
    request->SetRedirectLimit(0);
    // An account answer is a few hundred bytes; a server cannot fill the memory with one.
    request->SetMaxBodyBytes(kMaxAnswerBytes);
    // The plain pointer is taken before the move empties request. The callback finds its entry by
    // this pointer, because positions in inFlight_ shift as other requests finish.
    engine::WebRequest* sent = request.get();
    inFlight_.push_back(std::move(request));
    // The request is owned here, so the answer never arrives after the service is gone.
    sent->SendWebRequest([this, sent, reply = std::move(reply)] {
        auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [&](const auto& r) { return r.get() == sent; });
        // The request leaves the list before reply runs, since reply may start another call and so
        // change the vector. Holding it in done keeps its text and error readable until the
        // callback ends.
        std::unique_ptr<engine::WebRequest> done = std::move(*it);
        inFlight_.erase(it);
        const engine::Result<nlohmann::json> parsed = engine::OutsideJson::Parse(done->text());
        // A body that does not parse becomes a null value, which fails both object tests below and
        // ends in the last error.
        nlohmann::json answer = parsed.ValueOr(nlohmann::json());
        if (done->result() == engine::WebResult::Success && answer.is_object()) {
            reply(std::move(answer));
            return;
        }
        // The service's own code, such as "TOKEN_EXPIRED", becomes the error's text unchanged.
        // GetIdToken relies on that when it asks EndsSignIn whether the sign-in is over.
        if (answer.is_object() && answer.contains("error") && answer["error"].is_object()) {
            std::string code = Text(answer["error"], "message");
            if (code.empty()) code = done->error();
            reply(engine::Fail(engine::ErrorKind::Refused, code));
            return;
        }
        // Status 0 means that no answer came, which makes the error Unavailable, a kind that never
        // signs the user out. The parse error is used only when the request itself has no error
        // text.
        reply(engine::Fail(done->responseCode() == 0 ? engine::ErrorKind::Unavailable : engine::ErrorKind::Refused,
                           done->error().empty() ? "the account service's answer " + (parsed ? std::string("is not a JSON object") : parsed.error().text)
                                                 : done->error()));
    });
}

std::chrono::seconds FirebaseAuthService::TokenLifetime(const nlohmann::json& answer, const char* member) {
    return ClampedLifetime(answer, member);
}

engine::Result<AuthUser> FirebaseAuthService::UserFromAnswer(const nlohmann::json& answer, std::string providerId) {
    AuthUser user;
    user.uid = Text(answer, "localId");
    user.idToken = Text(answer, "idToken");
    user.refreshToken = Text(answer, "refreshToken");
    // All three are required: without the refresh token the user could not be kept past the first
    // expiry. The lifetime is not required, as TokenLifetime has a default.
    if (user.uid.empty() || user.idToken.empty() || user.refreshToken.empty())
        return engine::Fail(engine::ErrorKind::Invalid, "the account service's answer has no user or tokens");
    user.idTokenExpiry = engine::Clock::Now() + TokenLifetime(answer, "expiresIn");
    std::string answered = Text(answer, "providerId");
    // The caller's provider id fills in when the answer names none; otherwise the answer's wins.
    user.providerId = answered.empty() ? std::move(providerId) : std::move(answered);
    user.displayName = Text(answer, "displayName");
    user.email = Text(answer, "email");
    user.photoUrl = Text(answer, "photoUrl");
    return user;
}

engine::Task<AuthUser> FirebaseAuthService::SignIn(const std::string& method, std::string body, std::string providerId) {
    // Unusable settings fail the task here, before anything is sent.
    if (auto available = CheckAvailable(); !available) return engine::FromError<AuthUser>(available.error());
    engine::TaskSource<AuthUser> source;
    Call(IdentityToolkitBase() + method, std::move(body), "application/json",
         [this, source, providerId = std::move(providerId)](engine::Result<nlohmann::json> answer) mutable {
             if (!answer) {
                 source.SetError(answer.error());
                 return;
             }
             engine::Result<AuthUser> user = UserFromAnswer(*answer, providerId);
             if (!user) {
                 source.SetError(user.error());
                 return;
             }
             // The user is stored before the task completes, so that code continuing from the task
             // already finds it in CurrentUser. It must also come before the move on the next
             // line.
             SetUser(*user);
             source.SetResult(std::move(*user));
         });
    return source.GetTask();
}

engine::Task<AuthUser> FirebaseAuthService::SignInAnonymously() {
    return SignIn("accounts:signUp", nlohmann::json{{"returnSecureToken", true}}.dump(), "anonymous");
}

engine::Task<AuthUser> FirebaseAuthService::SignInWithCredential(AuthCredential credential) {
    if (!SupportsProvider(credential.providerId))
        return engine::FromError<AuthUser>(engine::ErrorKind::Refused, credential.providerId + " credentials are not taken");
    if (credential.idToken.empty()) return engine::FromError<AuthUser>(engine::ErrorKind::Invalid, "the credential has no ID token");
    engine::Logger::RegisterSecret(credential.idToken);
    // This is form text carried inside a JSON member. Each value is encoded, or a "&" or "=" in it
    // would be read as the start of another field.
    std::string postBody = "id_token=" + UrlEncode(credential.idToken) + "&providerId=" + UrlEncode(credential.providerId);
    if (!credential.rawNonce.empty()) postBody += "&nonce=" + UrlEncode(credential.rawNonce);
    const nlohmann::json body = {{"postBody", postBody},
                                 {"requestUri", "http://localhost"},
                                 {"returnIdpCredential", true},
                                 {"returnSecureToken", true}};
    return SignIn("accounts:signInWithIdp", body.dump(), credential.providerId);
}

engine::Task<std::string> FirebaseAuthService::GetIdToken(bool forceRefresh) {
    const auto& user = CurrentUser();
    if (!user) return engine::FromError<std::string>(engine::ErrorKind::Unavailable, "no user is signed in");
    // The minute's margin keeps a token from expiring on its way to a service. With an expiry of
    // 12:00:00, a call at 11:58:30 gets the kept token, while one at 11:59:10 starts a refresh.
    if (!forceRefresh && !user->idToken.empty() && engine::Clock::Now() + std::chrono::minutes(1) < user->idTokenExpiry)
        return engine::FromResult(user->idToken);
    engine::TaskSource<std::string> waiter;
    refreshWaiters_.push_back(waiter);
    // An earlier waiter means a refresh is already under way, so this caller only joins it, even
    // with forceRefresh. The first waiter alone goes on to send the request.
    if (refreshWaiters_.size() > 1) return waiter.GetTask();

    // Copied now, because the user may sign out or change before the answer comes; the handler
    // compares it so that one account's tokens are never stored for another.
    const std::string uid = user->uid;
    Call(SecureTokenBase() + "token", "grant_type=refresh_token&refresh_token=" + UrlEncode(user->refreshToken),
         "application/x-www-form-urlencoded", [this, uid](engine::Result<nlohmann::json> answer) {
             // The list is emptied before any waiter is completed. A waiter that asks for a token
             // again then starts a new refresh instead of joining the finished one.
             std::vector<engine::TaskSource<std::string>> waiters = std::move(refreshWaiters_);
             refreshWaiters_.clear();
             const auto& current = CurrentUser();
             engine::Error error;
             if (!current || current->uid != uid) {
                 error = engine::Fail(engine::ErrorKind::Cancelled, "the user signed out while the token was refreshed");
             } else if (!answer) {
                 error = answer.error();
                 // Refused alone is not enough, since Call uses it for every error the service
                 // reports. Only the listed codes sign the user out; after other failures the
                 // sign-in is kept and a later call can try again.
                 if (error.kind == engine::ErrorKind::Refused && EndsSignIn(error.text)) {
                     engine::LogWarning("sign-in: the account service ended the kept sign-in (" + error.text + ")");
                     SignOut();
                 }
             } else {
                 // Starting from a copy keeps the name, email, photo and provider, as only the
                 // token fields are taken from this answer.
                 AuthUser refreshed = *current;
                 refreshed.idToken = Text(*answer, "id_token");
                 std::string refresh = Text(*answer, "refresh_token");
                 if (refreshed.idToken.empty()) {
                     error = engine::Fail(engine::ErrorKind::Invalid, "the token answer has no ID token");
                 } else {
                     // An answer without a new refresh token leaves the old one in place.
                     if (!refresh.empty()) refreshed.refreshToken = std::move(refresh);
                     refreshed.idTokenExpiry = engine::Clock::Now() + TokenLifetime(*answer, "expires_in");
                     // The new tokens are stored before the waiters hear of them, so a waiter
                     // calling GetIdToken again gets the new one.
                     UpdateTokens(refreshed);
                     for (auto& w : waiters) w.SetResult(refreshed.idToken);
                     return;
                 }
             }
             for (auto& w : waiters) w.SetError(error);
         });
    return waiter.GetTask();
}

engine::Task<engine::Unit> FirebaseAuthService::DeleteUser() {
    if (!CurrentUser()) return engine::FromError<engine::Unit>(engine::ErrorKind::Unavailable, "no user is signed in");
    engine::TaskSource<engine::Unit> source;
    std::weak_ptr<int> alive = alive_;
    GetIdToken().Then([this, alive, source](const engine::Result<std::string>& token) mutable {
        // When the service is gone, this must not be touched, and the task is left uncompleted.
        if (!alive.lock()) return;
        if (!token) {
            source.SetError(token.error());
            return;
        }
        // This handler needs no check of alive_, because the request belongs to inFlight_ and goes
        // with the service.
        Call(IdentityToolkitBase() + "accounts:delete", nlohmann::json{{"idToken", *token}}.dump(), "application/json",
             [this, source](engine::Result<nlohmann::json> answer) mutable {
                 if (!answer) {
                     source.SetError(answer.error());
                     return;
                 }
                 // Signing out only after the service has confirmed keeps the user signed in when
                 // the deletion fails.
                 SignOut();
                 source.SetResult(engine::Unit{});
             });
    });
    return source.GetTask();
}

}  // namespace platform::cloud
