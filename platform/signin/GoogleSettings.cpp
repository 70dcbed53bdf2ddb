/*
 * Builds the sign-in settings from one configuration section, reading the client secret through
 * Secret and the other values through String.
 */
#include "platform/signin/GoogleSettings.h"

namespace platform::signin {

GoogleSettings GoogleSettings::FromConfig(const engine::ConfigSection& section) {
    GoogleSettings settings;
    settings.clientId = section.String("clientId", "COMPANION_GOOGLE_CLIENT_ID");
    settings.clientSecret = section.Secret("clientSecret", "COMPANION_GOOGLE_CLIENT_SECRET");
    // The struct's initialisers already hold Google's endpoints, so they are passed on as the
    // fallbacks.
    settings.authEndpoint = section.String("authEndpoint", "COMPANION_GOOGLE_AUTH_ENDPOINT", settings.authEndpoint);
    settings.tokenEndpoint = section.String("tokenEndpoint", "COMPANION_GOOGLE_TOKEN_ENDPOINT", settings.tokenEndpoint);
    return settings;
}

}  // namespace platform::signin
