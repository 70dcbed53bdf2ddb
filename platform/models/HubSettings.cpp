/*
 * Builds one HubSettings value from environment variables, falling back to the defaults the struct
 * carries. FromEnvironment settles the home folder before the rest that depends on it, since both
 * the cache folder and the token file may sit under it. An unset variable and an empty one are
 * treated alike, so an empty value falls through to the next source. Nothing is kept between
 * calls, so a changed environment shows in the next one.
 */
#include "platform/models/HubSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

namespace platform::models {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// As the hub's clients read a switch: "1", "ON", "YES" or "TRUE" in any letter case.
bool EnvTrue(const char* name) {
    std::string value = Env(name);
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::toupper(c); });
    return value == "1" || value == "ON" || value == "YES" || value == "TRUE";
}

// Whole or fractional seconds; anything else keeps the default. Held to one year at most, which
// is "no limit" for a download and keeps the figure far from overflowing.
long EnvSeconds(const char* name, long fallback) {
    const std::string value = Env(name);
    double seconds = 0;
    // The whole text has to parse, so "10s" and " 10" keep the fallback. The test is written
    // !(seconds > 0) so that NaN, which from_chars accepts, is turned away too.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(seconds > 0)) return fallback;
    // Clamped before the cast, which drops the fraction: 2.9 becomes 2, while 0.4 is lifted to 1
    // instead of being cut to 0.
    return static_cast<long>(std::clamp(seconds, 1.0, 365.0 * 24 * 3600));
}

std::string ReadToken(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string token;
    // One line is read and its trailing whitespace dropped, so a "\r" or a space after the token
    // does not end up in the Authorization header.
    std::getline(in, token);
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back()))) token.pop_back();
    return token;
}

}  // namespace

HubSettings HubSettings::FromEnvironment() {
    HubSettings settings;
    if (std::string endpoint = Env("HF_ENDPOINT"); !endpoint.empty()) {
        while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
        settings.endpoint = endpoint;
    }
    fs::path home;
    if (const std::string hfHome = Env("HF_HOME"); !hfHome.empty()) {
        home = hfHome;
    } else if (const std::string xdg = Env("XDG_CACHE_HOME"); !xdg.empty()) {
        home = fs::path(xdg) / "huggingface";
    } else {
        home = fs::path(Env("HOME")) / ".cache" / "huggingface";
    }
    if (const std::string cache = Env("HF_HUB_CACHE"); !cache.empty()) {
        settings.cache = cache;
    } else if (const std::string legacy = Env("HUGGINGFACE_HUB_CACHE"); !legacy.empty()) {
        settings.cache = legacy;
    } else {
        settings.cache = home / "hub";
    }
    settings.offline = EnvTrue("HF_HUB_OFFLINE");
    settings.token = Env("HF_TOKEN");
    if (settings.token.empty()) settings.token = Env("HUGGING_FACE_HUB_TOKEN");
    if (settings.token.empty()) {
        const std::string tokenPath = Env("HF_TOKEN_PATH");
        // A token file that is missing or cannot be opened gives an empty token, and requests then
        // go out without one.
        settings.token = ReadToken(tokenPath.empty() ? home / "token" : fs::path(tokenPath));
    }
    settings.metadataTimeoutSeconds = EnvSeconds("HF_HUB_ETAG_TIMEOUT", settings.metadataTimeoutSeconds);
    settings.downloadTimeoutSeconds = EnvSeconds("HF_HUB_DOWNLOAD_TIMEOUT", settings.downloadTimeoutSeconds);
    return settings;
}

}  // namespace platform::models
