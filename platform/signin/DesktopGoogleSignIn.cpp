#include "platform/signin/DesktopGoogleSignIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/net/UrlEncode.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"

extern char** environ;

namespace platform::signin {
namespace {

using engine::UrlEncode;

std::string UrlDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::map<std::string, std::string> QueryOf(std::string_view target) {
    std::map<std::string, std::string> query;
    const size_t mark = target.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        query[UrlDecode(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : UrlDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return query;
}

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

engine::Result<std::string> RandomToken() {
    std::uint8_t bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return engine::Fail(engine::ErrorKind::Unavailable, "the random source gave no bytes");
    return Base64Url(bytes);
}

void Answer(int fd, const char* status, const std::string& text) {
    const std::string body = "<!doctype html><meta charset=utf-8><title>Companion House</title><p>" + text + "</p>";
    const std::string response = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < response.size()) {
        ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

struct DesktopGoogleSignIn::Attempt {
    engine::TaskSource<GoogleAccount> result;
    std::string verifier;
    std::string state;
    std::string redirectUri;
    int listenFd = -1;
    std::atomic<bool> stop{false};
};

DesktopGoogleSignIn::DesktopGoogleSignIn(GoogleSettings settings, BrowserOpener opener)
    : settings_(std::move(settings)), opener_(opener ? std::move(opener) : BrowserOpener(OpenInBrowser)) {
    engine::Logger::RegisterSecret(settings_.clientSecret);
}

DesktopGoogleSignIn::~DesktopGoogleSignIn() { Finish(); }

void DesktopGoogleSignIn::Finish() {
    if (attempt_) attempt_->stop = true;
    if (listener_.joinable()) listener_.join();
    if (attempt_ && attempt_->listenFd >= 0) ::close(attempt_->listenFd);
    if (attempt_) attempt_->result.SetError(engine::ErrorKind::Cancelled, "the Google sign-in was stopped");
    attempt_.reset();
    exchange_.reset();
}

void DesktopGoogleSignIn::SignOut() { Finish(); }

engine::Result<void> DesktopGoogleSignIn::OpenInBrowser(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return engine::Fail(engine::ErrorKind::Unavailable, "no browser could be opened (xdg-open is missing)");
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
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return engine::FromError<GoogleAccount>(engine::ErrorKind::Unavailable, "no loopback port for Google's redirect");
    }
    attempt->listenFd = fd;
    attempt->redirectUri = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    std::uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(attempt->verifier.data()), attempt->verifier.size(), digest);
    const std::string url = settings_.authEndpoint + (settings_.authEndpoint.find('?') == std::string::npos ? "?" : "&") +
                            "client_id=" + UrlEncode(settings_.clientId) + "&redirect_uri=" + UrlEncode(attempt->redirectUri) +
                            "&response_type=code&scope=" + UrlEncode("openid email profile") +
                            "&code_challenge=" + Base64Url(digest) + "&code_challenge_method=S256&state=" + attempt->state;
    attempt_ = attempt;
    engine::Task<GoogleAccount> task = attempt->result.GetTask();

    // Waits for the browser on its own thread; the code goes to the main thread for the exchange.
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
    listener_ = std::thread([attempt, code, timeout]() mutable {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
        engine::Error error = engine::Fail(engine::ErrorKind::Unavailable, "no answer came from the browser in time");
        bool done = false;
        while (!done && !attempt->stop && std::chrono::steady_clock::now() < giveUp) {
            pollfd wait{attempt->listenFd, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            int client = ::accept4(attempt->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            for (int turns = 0; turns < 50 && request.find("\r\n") == std::string::npos && request.size() < 16384; ++turns) {
                pollfd in{client, POLLIN, 0};
                if (::poll(&in, 1, 100) <= 0) continue;
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            const size_t first = line.find(' ');
            const size_t second = line.find(' ', first + 1);
            const std::string target = first == std::string::npos ? "" : line.substr(first + 1, second - first - 1);
            auto query = QueryOf(target);
            if (line.rfind("GET /?", 0) != 0 || (!query.count("code") && !query.count("error"))) {
                // The browser also asks for an icon and the like: not the redirect.
                Answer(client, "404 Not Found", "Not here.");
                ::close(client);
                continue;
            }
            if (query["state"] != attempt->state) {
                Answer(client, "400 Bad Request", "This answer is not for this sign-in.");
                ::close(client);
                error = engine::Fail(engine::ErrorKind::Invalid, "the redirect carried another sign-in's state");
                done = true;
            } else if (query.count("error")) {
                Answer(client, "200 OK", "Sign-in cancelled. You can close this window.");
                ::close(client);
                error = engine::Fail(engine::ErrorKind::Refused, "Google sign-in: " + query["error"]);
                done = true;
            } else {
                Answer(client, "200 OK", "Signed in. You can close this window and go back to Companion House.");
                ::close(client);
                code.SetResult(query["code"]);
                done = true;
                error.text.clear();
            }
        }
        if (!error.text.empty()) code.SetError(error);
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
    if (listener_.joinable()) listener_.join();
    ::close(attempt->listenFd);
    attempt->listenFd = -1;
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
