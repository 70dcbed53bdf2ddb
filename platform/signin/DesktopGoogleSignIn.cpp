#include "platform/signin/DesktopGoogleSignIn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/net/UrlEncode.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"
#include "platform/signin/RedirectListener.h"

extern char** environ;

namespace platform::signin {
namespace {

using engine::UrlEncode;

// base64url without padding, as PKCE and the state want it.
std::string Base64Url(std::span<const std::uint8_t> bytes) {
    std::string text = engine::Base64::Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// 32 random bytes make 44 base64 characters, the last being padding, so the token has 43, the
// shortest length PKCE allows for a verifier.
engine::Result<std::string> RandomToken() {
    std::uint8_t bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return engine::Fail(engine::ErrorKind::Unavailable, "the random source gave no bytes");
    return Base64Url(bytes);
}

}  // namespace

struct DesktopGoogleSignIn::Attempt {
    engine::TaskSource<GoogleAccount> result;
    std::string verifier;
    std::string state;
    std::string redirectUri;
    std::unique_ptr<RedirectListener> listener;
};

DesktopGoogleSignIn::DesktopGoogleSignIn(GoogleSettings settings, BrowserOpener opener)
    : settings_(std::move(settings)), opener_(opener ? std::move(opener) : BrowserOpener(OpenInBrowser)) {
    engine::Logger::RegisterSecret(settings_.clientSecret);
}

DesktopGoogleSignIn::~DesktopGoogleSignIn() { Finish(); }

void DesktopGoogleSignIn::Finish() {
    if (attempt_ && attempt_->listener) attempt_->listener->Stop();
    if (attempt_) attempt_->result.SetError(engine::ErrorKind::Cancelled, "the Google sign-in was stopped");
    attempt_.reset();
    exchange_.reset();
}

void DesktopGoogleSignIn::SignOut() { Finish(); }

engine::Result<void> DesktopGoogleSignIn::OpenInBrowser(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // Started without a shell, so the "&" characters in the address need no quoting. posix_spawnp
    // returns its error directly.
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return engine::Fail(engine::ErrorKind::Unavailable, "no browser could be opened (xdg-open is missing)");
    // Waiting for xdg-open blocks the caller until it exits, but collects the child process and
    // its exit status.
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return engine::Fail(engine::ErrorKind::Unavailable, "xdg-open could not open a browser");
    return engine::Ok();
}

engine::Task<GoogleAccount> DesktopGoogleSignIn::SignIn() {
    if (!settings_.Configured()) return engine::FromError<GoogleAccount>(engine::ErrorKind::Unavailable, "google.clientId is not set");
    if (attempt_) return engine::FromError<GoogleAccount>(engine::ErrorKind::Refused, "a Google sign-in is already under way");
    Finish();

    auto attempt = std::make_shared<Attempt>();
    engine::Result<std::string> verifier = RandomToken();
    engine::Result<std::string> state = RandomToken();
    if (!verifier || !state) return engine::FromError<GoogleAccount>(engine::ErrorKind::Unavailable, "the random source gave no bytes");
    attempt->verifier = *verifier;
    attempt->state = *state;

    // Bound to the loopback address only, on a port the system picks: nothing off this machine
    // can deliver a code.
    auto listener = RedirectListener::Open(attempt->state);
    if (!listener) return engine::FromError<GoogleAccount>(listener.error());
    attempt->listener = std::move(listener).value();
    attempt->redirectUri = "http://127.0.0.1:" + std::to_string(attempt->listener->port());

    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(attempt->verifier.data()), attempt->verifier.size(), digest);
    const std::string url = settings_.authEndpoint + (settings_.authEndpoint.find('?') == std::string::npos ? "?" : "&") +
                            "client_id=" + UrlEncode(settings_.clientId) + "&redirect_uri=" + UrlEncode(attempt->redirectUri) +
                            "&response_type=code&scope=" + UrlEncode("openid email profile") +
                            "&code_challenge=" + Base64Url(digest) + "&code_challenge_method=S256&state=" + attempt->state;
    attempt_ = attempt;
    engine::Task<GoogleAccount> task = attempt->result.GetTask();

    // The listener waits for the browser on its own threads; the code goes to the main thread for
    // the exchange.
    std::weak_ptr<int> alive = alive_;
    const int timeout = redirectTimeoutSeconds;
    // Made here so that its answer is handed to this (the main) thread.
    engine::TaskSource<std::string> code;
    code.GetTask().Then([this, alive, attempt](const engine::Result<std::string>& got) {
        if (!alive.lock() || attempt_ != attempt) return;
        if (!got) {
            attempt->result.SetError(got.error());
            Finish();
            return;
        }
        Exchange(attempt, *got);
    });
    attempt->listener->Start(std::chrono::seconds(timeout), [code](engine::Result<std::string> got) mutable {
        if (got) code.SetResult(std::move(got).value());
        else code.SetError(got.error());
    });

    // The opener may wait for the browser it starts (xdg-open does while a browser runs in its
    // foreground), so it runs on a thread of its own and only its failure comes back here. It
    // holds nothing of this object, so it may outlive it.
    engine::TaskSource<engine::Unit> opened;
    opened.GetTask().Then([this, alive, attempt](const engine::Result<engine::Unit>& result) {
        if (result || !alive.lock() || attempt_ != attempt) return;
        attempt->result.SetError(result.error());
        Finish();
    });
    std::thread([open = opener_, url, opened]() mutable {
        engine::Result<void> done = open(url);
        if (done) opened.SetResult(engine::Unit{});
        else opened.SetError(done.error());
    }).detach();
    return task;
}

void DesktopGoogleSignIn::Exchange(std::shared_ptr<Attempt> attempt, std::string code) {
    attempt->listener->Stop();
    engine::Logger::RegisterSecret(code);
    std::string body = "code=" + UrlEncode(code) + "&client_id=" + UrlEncode(settings_.clientId) +
                       "&redirect_uri=" + UrlEncode(attempt->redirectUri) + "&grant_type=authorization_code" +
                       "&code_verifier=" + UrlEncode(attempt->verifier);
    if (!settings_.clientSecret.empty()) body += "&client_secret=" + UrlEncode(settings_.clientSecret);
    exchange_ = engine::WebRequest::Post(settings_.tokenEndpoint, std::move(body));
    exchange_->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    exchange_->SetTimeout(60);
    // The code, its verifier and the client secret go to the token endpoint and nowhere else.
    exchange_->SetRedirectLimit(0);
    // A token answer is a few kilobytes; a server cannot fill the memory with one.
    exchange_->SetMaxBodyBytes(64 * 1024);
    exchange_->SendWebRequest([this, attempt] {
        const nlohmann::json answer = engine::OutsideJson::Parse(exchange_->text()).ValueOr(nlohmann::json());
        std::string idToken;
        if (answer.is_object() && answer.contains("id_token") && answer["id_token"].is_string())
            idToken = answer["id_token"].get<std::string>();
        if (exchange_->result() == engine::WebResult::Success && !idToken.empty()) {
            engine::Logger::RegisterSecret(idToken);
            attempt->result.SetResult(GoogleAccount{idToken, {}, {}, {}});
        } else if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
            attempt->result.SetError(engine::ErrorKind::Refused, "Google sign-in: " + answer["error"].get<std::string>());
        } else {
            attempt->result.SetError(engine::ErrorKind::Unavailable, "Google sign-in: " + (exchange_->error().empty() ? std::string("the token answer has no ID token")
                                                                                      : exchange_->error()));
        }
        // The request is released on a later step: this callback runs inside it.
        engine::MainThread::Post([alive = std::weak_ptr<int>(alive_), this, attempt] {
            if (alive.lock() && attempt_ == attempt) {
                attempt_.reset();
                exchange_.reset();
            }
        });
    });
}

}  // namespace platform::signin
