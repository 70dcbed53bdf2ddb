#pragma once
// Firebase Authentication over its public REST APIs: Identity Toolkit for sign-up, identity
// provider sign-in and deletion, Secure Token for refreshing ID tokens. With an account emulator
// host set, the same calls go over plain HTTP to it, as the official SDKs do. It owns the
// requests under way; destroying the service cancels them, and their tasks never complete.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/net/WebRequest.h"
#include "platform/cloud/AuthService.h"
#include "platform/cloud/FirebaseSettings.h"

namespace platform::cloud {

class FirebaseAuthService : public AuthService {
public:
    // The signed-in user is kept under folder, one file per project.
    FirebaseAuthService(FirebaseSettings settings, const std::filesystem::path& folder);
    ~FirebaseAuthService() override;

    engine::Result<void> CheckAvailable() const override { return settings_.Check(); }
    bool SupportsProvider(std::string_view providerId) const override;
    std::string Description() const override;

    engine::Task<AuthUser> SignInAnonymously() override;
    engine::Task<AuthUser> SignInWithCredential(AuthCredential credential) override;
    engine::Task<engine::Unit> DeleteUser() override;
    engine::Task<std::string> GetIdToken(bool forceRefresh = false) override;

    // A signed-in user from a sign-up or sign-in answer (the service's JSON, as OutsideJson read it).
    static engine::Result<AuthUser> UserFromAnswer(const nlohmann::json& answer, std::string providerId);
    // A token's lifetime from the answer's member ("expiresIn", "expires_in"): an hour when it is
    // missing or not a positive number of seconds, never more than a day.
    static std::chrono::seconds TokenLifetime(const nlohmann::json& answer, const char* member);

    // The longest answer of the account service taken.
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

    // The base addresses the calls go to (for the log and for tests).
    std::string IdentityToolkitBase() const;
    std::string SecureTokenBase() const;

private:
    using Reply = std::function<void(engine::Result<nlohmann::json>)>;
    // POSTs body to url?key=..., and hands the answer's JSON (or the service's error) to reply.
    void Call(const std::string& url, std::string body, const char* contentType, Reply reply);
    engine::Task<AuthUser> SignIn(const std::string& method, std::string body, std::string providerId);

    FirebaseSettings settings_;
    std::vector<std::unique_ptr<engine::WebRequest>> inFlight_;
    // Callers waiting for the refresh under way; one refresh serves them all.
    std::vector<engine::TaskSource<std::string>> refreshWaiters_;
    // Continuations of tasks check it, since they may run after the service is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::cloud
