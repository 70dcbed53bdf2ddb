#pragma once
// The account service the game signs in with: anonymous (guest) sign-up, sign-in with an identity
// provider's credential, sign-out, account deletion and fresh ID tokens for the cloud stores.
// Two implementations: Firebase over its REST APIs, and the local accounts of this device when no
// Firebase project is configured. The base keeps the signed-in user and its credential file, so
// a sign-in survives restarts the same way for both. Every operation completes on the main thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/core/Task.h"
#include "platform/cloud/AuthCredential.h"
#include "platform/cloud/AuthUser.h"
#include "platform/cloud/CredentialFile.h"

namespace platform::cloud {

class AuthService {
public:
    // Raised after every change of the signed-in user (sign-in, sign-out, deletion, a refresh
    // token the service no longer accepts).
    class OnStateChanged : public engine::Event<> {};

    explicit AuthService(std::filesystem::path credentialFile);
    virtual ~AuthService();
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    // Whether sign-in can work at all in this run; the error names why not.
    virtual engine::Result<void> CheckAvailable() const = 0;
    // Whether SignInWithCredential takes credentials of that provider.
    virtual bool SupportsProvider(std::string_view providerId) const = 0;
    // A short line for the player on how they can sign in here.
    virtual std::string Description() const = 0;

    virtual engine::Task<AuthUser> SignInAnonymously() = 0;
    virtual engine::Task<AuthUser> SignInWithCredential(AuthCredential credential) = 0;
    // Deletes the signed-in account; fails with nobody signed in.
    virtual engine::Task<engine::Unit> DeleteUser() = 0;
    // An ID token valid for at least another minute, refreshed when it is older (or when forced).
    // A refresh token the service refuses signs the user out.
    virtual engine::Task<std::string> GetIdToken(bool forceRefresh = false) = 0;
    // Forgets the signed-in user here; the account itself stays.
    void SignOut();

    // The signed-in user, restored from the credential file at construction.
    const std::optional<AuthUser>& CurrentUser() const { return user_; }

    OnStateChanged stateChanged;

    // The service the running program signs in with; none in a scene built without one.
    static AuthService* Current();
    static void SetCurrent(AuthService* service);

protected:
    // Keeps the user (or none), writes or removes the credential file and raises stateChanged.
    void SetUser(std::optional<AuthUser> user);
    // Updates the tokens of the kept user without raising stateChanged.
    void UpdateTokens(const AuthUser& user);
    const CredentialFile& credentialFile() const { return file_; }

private:
    CredentialFile file_;
    std::optional<AuthUser> user_;
};

}  // namespace platform::cloud
