/*
 * Reads the local model's settings from a configuration section and splits the model text into a
 * path or a repository and file. FromConfig keeps that text unparsed; ModelReference::Parse
 * interprets it separately and gives nullopt for text that fits neither form. Numbers pass through
 * Ranged, which replaces a bad value by the default and goes on.
 */
#include "platform/llm/LocalSettings.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace platform::llm {

namespace {

int Ranged(const engine::ConfigSection& section, const char* member, const char* env, int def, int low, int high) {
    // The value stays 64-bit until the range test has passed, so a huge number cannot wrap into
    // the range when narrowed to int.
    const std::int64_t value = section.Integer(member, env, def);
    if (value >= low && value <= high) return static_cast<int>(value);
    engine::LogWarning("local." + std::string(member) + " must be between " + std::to_string(low) + " and " +
                       std::to_string(high) + "; using " + std::to_string(def));
    return def;
}

std::filesystem::path ExpandHome(const std::string& text) {
    // Only a leading "~/" is expanded; "~" alone or "~name/x" comes back unchanged.
    if (text.rfind("~/", 0) != 0) return text;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / text.substr(2);
}

}  // namespace

std::optional<ModelReference> ModelReference::Parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    ModelReference ref;
    std::error_code ec;
    const bool pathLike = text[0] == '/' || text[0] == '.' || text[0] == '~';
    // Text that looks like a path is accepted even if no such file exists. Other text, such as
    // "models/a.gguf", is a path only if the file is there, and a repository otherwise.
    if (pathLike || std::filesystem::is_regular_file(text, ec)) {
        ref.path = ExpandHome(text);
        return ref;
    }
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return std::nullopt;
    const auto second = text.find('/', slash + 1);
    // With no second slash, second is npos and the whole text is the repository.
    // "owner/name/sub/x.gguf" gives "owner/name" and "sub/x.gguf".
    ref.repo = text.substr(0, second);
    if (second != std::string::npos) ref.file = text.substr(second + 1);
    // "owner//x" would leave the repository as "owner/", and "owner/name/" would leave the file
    // empty; both are refused.
    if (ref.repo.back() == '/' || (second != std::string::npos && ref.file.empty())) return std::nullopt;
    if (ref.repo.find("..") != std::string::npos || ref.file.find("..") != std::string::npos) return std::nullopt;
    return ref;
}

LocalSettings LocalSettings::FromConfig(const engine::ConfigSection& section) {
    LocalSettings settings;
    settings.model = section.String("model", kModelEnvironment, settings.model);
    settings.threads = Ranged(section, "threads", kThreadsEnvironment, settings.threads, 0, 256);
    settings.contextTokens = Ranged(section, "contextTokens", kContextTokensEnvironment, settings.contextTokens, 256, 131072);
    settings.maxTokens = Ranged(section, "maxTokens", kMaxTokensEnvironment, settings.maxTokens, 16, 4096);
    return settings;
}

}  // namespace platform::llm
