#pragma once
// What an identity provider handed over for an account-service sign-in: the provider's id and
// its ID token, with the raw nonce and authorization code of a Sign in with Apple. A plain value
// whose tokens are secrets.
#include <string>

namespace platform::cloud {

struct AuthCredential {
    static constexpr const char* kGoogle = "google.com";
    static constexpr const char* kApple = "apple.com";

    std::string providerId;
    std::string idToken;
    std::string rawNonce;
    std::string authorizationCode;
};

}  // namespace platform::cloud
