#pragma once
// The embedded account service used when no Firebase project is configured: guest accounts of
// this device, kept under the data folder (outside the settings store, so logging out does not
// delete them), so the game is fully playable offline. Identity-provider sign-in needs a real
// account service and is refused with a clear reason.
#include <filesystem>

#include "platform/cloud/AuthService.h"

namespace platform::cloud {

class LocalAuthService : public AuthService {
public:
    // folder holds the accounts and the signed-in user (made private to the user when written).
    explicit LocalAuthService(std::filesystem::path folder);

    engine::Result<void> CheckAvailable() const override { return engine::Ok(); }
    bool SupportsProvider(std::string_view) const override { return false; }
    std::string Description() const override;

    engine::Task<AuthUser> SignInAnonymously() override;
    engine::Task<AuthUser> SignInWithCredential(AuthCredential credential) override;
    engine::Task<engine::Unit> DeleteUser() override;
    engine::Task<std::string> GetIdToken(bool forceRefresh = false) override;

private:
    CredentialFile AccountFile(const std::string& uid) const;
    // A fresh session token for the signed-in user.
    engine::Result<void> IssueIdToken(AuthUser& user) const;

    std::filesystem::path folder_;
};

}  // namespace platform::cloud
