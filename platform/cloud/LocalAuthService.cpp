/*
 * Keeps guest accounts as one credential file each under the accounts folder, beside the signed-in
 * user that the base class is given user.json for. Signing in draws a random id and tokens, writes
 * the account file and only then makes the user current. The constructor and GetIdToken check the
 * current user against that account file and sign out when it no longer stands, so the account
 * file decides who may stay signed in. ID tokens are random text with an expiry, renewed on
 * demand.
 */
#include "platform/cloud/LocalAuthService.h"

#include <openssl/rand.h>

#include <chrono>
#include <string_view>

#include "engine/core/Log.h"

namespace platform::cloud {
namespace {

constexpr std::string_view kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr auto kIdTokenLife = std::chrono::hours(1);

// length characters of kIdAlphabet from the cryptographic source; bytes that would bias the
// draw are thrown back.
engine::Result<std::string> RandomText(size_t length) {
    std::string text;
    unsigned char bytes[32];
    while (text.size() < length) {
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            return engine::Fail(engine::ErrorKind::Unavailable, "the random source gave no bytes");
        for (unsigned char byte : bytes) {
            if (text.size() == length) break;
            // 248 is 4 times 62, so each of the 62 characters is reached by exactly four byte
            // values: 247 gives index 61, the last one. Taking 248 to 255 as well would favour the
            // first eight characters.
            if (byte < 248) text.push_back(kIdAlphabet[byte % kIdAlphabet.size()]);
        }
    }
    return text;
}

}  // namespace

// The base is initialised before folder_, so folder is still whole when the user.json path is
// built and can be moved afterwards.
LocalAuthService::LocalAuthService(std::filesystem::path folder)
    : AuthService(folder / "user.json"), folder_(std::move(folder)) {
    // A kept user whose account was deleted, or whose token the account no longer knows, is no
    // longer signed in: the same answer the real service gives to a stale refresh token.
    if (const auto& user = CurrentUser()) {
        engine::Result<AuthUser> account = AccountFile(user->uid).Read();
        if (!account || account->refreshToken != user->refreshToken) {
            engine::LogWarning("sign-in: the kept guest account is gone from this device; nobody is signed in");
            SignOut();
        }
    }
}

std::string LocalAuthService::Description() const { return "Your house is kept on this device."; }

CredentialFile LocalAuthService::AccountFile(const std::string& uid) const {
    return CredentialFile(folder_ / "accounts" / (uid + ".json"));
}

// Changes only the AuthUser passed in; the caller must hand it to SetUser or UpdateTokens for the
// new token to take effect.
engine::Result<void> LocalAuthService::IssueIdToken(AuthUser& user) const {
    engine::Result<std::string> token = RandomText(40);
    if (!token) return token.error();
    user.idToken = std::move(*token);
    user.idTokenExpiry = engine::Clock::Now() + kIdTokenLife;
    return engine::Ok();
}

engine::Task<AuthUser> LocalAuthService::SignInAnonymously() {
    AuthUser user;
    user.providerId = "anonymous";
    engine::Result<std::string> uid = RandomText(28);
    engine::Result<std::string> refresh = RandomText(64);
    if (!uid || !refresh) return engine::FromError<AuthUser>(engine::ErrorKind::Unavailable, "guest sign-in failed: the random source gave no bytes");
    user.uid = std::move(*uid);
    user.refreshToken = std::move(*refresh);
    if (auto issued = IssueIdToken(user); !issued) return engine::FromError<AuthUser>(issued.error().kind, "guest sign-in failed: " + issued.error().text);
    // Written before SetUser, so a failed write signs nobody in; the constructor would sign out a
    // user without an account file anyway.
    if (auto written = AccountFile(user.uid).Write(user); !written)
        return engine::FromError<AuthUser>(written.error().kind, "guest sign-in failed: " + written.error().text);
    SetUser(user);
    return engine::FromResult(user);
}

engine::Task<AuthUser> LocalAuthService::SignInWithCredential(AuthCredential credential) {
    return engine::FromError<AuthUser>(engine::ErrorKind::Unavailable, credential.providerId +
                                       " sign-in needs a Firebase project (the firebase section of the configuration)");
}

engine::Task<engine::Unit> LocalAuthService::DeleteUser() {
    const auto& user = CurrentUser();
    if (!user) return engine::FromError<engine::Unit>(engine::ErrorKind::Unavailable, "no user is signed in");
    // A file that cannot be removed leaves the user signed in, so the deletion can be tried again.
    if (auto removed = AccountFile(user->uid).Remove(); !removed)
        return engine::FromError<engine::Unit>(removed.error().kind, "the account is not deleted: " + removed.error().text);
    SignOut();
    return engine::FromResult(engine::Unit{});
}

engine::Task<std::string> LocalAuthService::GetIdToken(bool forceRefresh) {
    const auto& kept = CurrentUser();
    if (!kept) return engine::FromError<std::string>(engine::ErrorKind::Unavailable, "no user is signed in");
    // A kept token is reused only while more than a minute of its life remains: one expiring at
    // 12:00 is handed out until just before 11:59.
    if (!forceRefresh && !kept->idToken.empty() && engine::Clock::Now() + std::chrono::minutes(1) < kept->idTokenExpiry)
        return engine::FromResult(kept->idToken);
    if (!AccountFile(kept->uid).Read()) {
        SignOut();
        return engine::FromError<std::string>(engine::ErrorKind::NotFound, "the guest account is gone from this device");
    }
    AuthUser user = *kept;
    if (auto issued = IssueIdToken(user); !issued) return engine::FromError<std::string>(issued.error());
    UpdateTokens(user);
    return engine::FromResult(user.idToken);
}

}  // namespace platform::cloud
