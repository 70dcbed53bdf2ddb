#pragma once
// The Google OAuth client the game signs in with as an installed desktop app (the "google"
// section of the configuration), and the endpoints of Google's authorization server, which are
// settings so that a test or a private deployment can serve them itself.
#include <string>

#include "engine/core/ConfigSection.h"

namespace platform::signin {

struct GoogleSettings {
    std::string clientId;
    // Installed apps have one and it is no real secret there; it is still never logged.
    std::string clientSecret;
    std::string authEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
    std::string tokenEndpoint = "https://oauth2.googleapis.com/token";

    bool Configured() const { return !clientId.empty(); }

    static GoogleSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace platform::signin
