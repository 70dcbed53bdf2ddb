#pragma once
// The account signed in on this device as the account service sees it: its id, how it was made,
// the profile the identity provider gave, and the tokens that prove it. A plain value; the ID and
// refresh tokens are secrets, never logged or shown.
#include <string>

#include "engine/core/Clock.h"

namespace platform::cloud {

struct AuthUser {
    std::string uid;
    // "anonymous", "google.com" or "apple.com".
    std::string providerId;
    std::string displayName;
    std::string email;
    std::string photoUrl;
    // Short-lived proof of the sign-in for the cloud stores; empty until first fetched.
    std::string idToken;
    engine::Clock::TimePoint idTokenExpiry{};
    // Long-lived; exchanged for new ID tokens. Kept only in the credential file.
    std::string refreshToken;

    bool IsAnonymous() const { return providerId == "anonymous"; }
};

}  // namespace platform::cloud
