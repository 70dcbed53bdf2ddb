/*
 * Holds the signed-in user in memory and mirrors it to the credential file, from which the
 * constructor restores it. SetUser replaces the user and raises stateChanged, while UpdateTokens
 * changes only the tokens and stays quiet.
 */
#include "platform/cloud/AuthService.h"

#include <atomic>

#include "engine/core/Log.h"

namespace platform::cloud {
namespace {

std::atomic<AuthService*> current{nullptr};

void RegisterTokens(const AuthUser& user) {
    engine::Logger::RegisterSecret(user.idToken);
    engine::Logger::RegisterSecret(user.refreshToken);
}

}  // namespace

AuthService::AuthService(std::filesystem::path credentialFile) : file_(std::move(credentialFile)) {
    engine::Result<AuthUser> kept = file_.Read();
    if (kept) {
        user_ = std::move(*kept);
        RegisterTokens(*user_);
    } else if (kept.error().kind != engine::ErrorKind::NotFound) {
        // A missing file just means nobody was signed in, so only other read errors are logged;
        // both leave user_ empty.
        engine::LogWarning("sign-in: the kept user is not restored: " + kept.error().text);
    }
}

AuthService::~AuthService() {
    AuthService* self = this;
    // Clears the pointer only while it still names this service, so a successor set earlier stays
    // current.
    current.compare_exchange_strong(self, nullptr);
}

void AuthService::SignOut() { SetUser(std::nullopt); }

void AuthService::SetUser(std::optional<AuthUser> user) {
    if (user) {
        RegisterTokens(*user);
        if (auto written = file_.Write(*user); !written)
            engine::LogError("sign-in: the user is not kept for the next start: " + written.error().text);
    } else if (auto removed = file_.Remove(); !removed) {
        engine::LogError("sign-in: " + removed.error().text);
    }
    // Assigned before the event so listeners read the new user; a failed write costs only the next
    // start.
    user_ = std::move(user);
    stateChanged.Invoke();
}

void AuthService::UpdateTokens(const AuthUser& user) {
    // Drops tokens that arrive for a user who has since left or been replaced.
    if (!user_ || user_->uid != user.uid) return;
    RegisterTokens(user);
    const bool newRefresh = user_->refreshToken != user.refreshToken;
    user_->idToken = user.idToken;
    user_->idTokenExpiry = user.idTokenExpiry;
    user_->refreshToken = user.refreshToken;
    // The file holds no ID token, so only a changed refresh token needs a write.
    if (newRefresh) {
        if (auto written = file_.Write(*user_); !written)
            engine::LogError("sign-in: the new refresh token is not kept: " + written.error().text);
    }
}

AuthService* AuthService::Current() { return current.load(); }
void AuthService::SetCurrent(AuthService* service) { current.store(service); }

}  // namespace platform::cloud
