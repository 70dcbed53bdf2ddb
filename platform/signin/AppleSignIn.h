#pragma once
// Sign in with Apple as the game uses it: a full sign-in or a quick one with the credential the
// device holds, each with a hashed nonce, ending in an Apple ID credential. Only Apple's own
// devices have it; on the desktop IsCurrentPlatformSupported says no and no client is made.
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace platform::signin {

struct AppleIdCredential {
    std::string user;
    // UTF-8 bytes as Apple hands them over.
    std::string identityToken;
    std::string authorizationCode;
    // The nickname of the full name, when Apple supplies a full name (first sign-in only).
    std::optional<std::string> nickname;
};

class AppleSignIn {
public:
    virtual ~AppleSignIn() = default;
    virtual engine::Task<AppleIdCredential> LoginWithAppleId(std::string hashedNonce) = 0;
    virtual engine::Task<AppleIdCredential> QuickLogin(std::string hashedNonce) = 0;

    // Whether this device offers Sign in with Apple: never on this desktop program.
    static bool IsCurrentPlatformSupported();
};

}  // namespace platform::signin
