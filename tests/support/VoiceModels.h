#pragma once
// The neural voice model the voice tests speak with: rhasspy/piper-voices en_US-ljspeech-medium
// from the model hub's cache (scripts/test fetches it by name before the suites run). Tests that
// need it say so in their names ("...WithTheHubVoice...") and skip, naming the file, when the
// cache lacks it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testing_support {

inline constexpr const char* kVoiceRepo = "rhasspy/piper-voices";
inline constexpr const char* kVoiceFile = "en/en_US/ljspeech/medium/en_US-ljspeech-medium.onnx";

// The hub cache folder as the hub's own clients find it.
inline std::filesystem::path HubCacheFolder() {
    if (const char* cache = std::getenv("HF_HUB_CACHE"); cache && *cache) return cache;
    if (const char* home = std::getenv("HF_HOME"); home && *home) return std::filesystem::path(home) / "hub";
    const char* user = std::getenv("HOME");
    return std::filesystem::path(user ? user : ".") / ".cache" / "huggingface" / "hub";
}

// The cached snapshot file of `file` in `repo` at the revision "main", if it is there.
inline std::optional<std::filesystem::path> CachedHubFile(const std::string& repo, const std::string& file) {
    std::string folder = "models--" + repo;
    for (auto pos = folder.find('/'); pos != std::string::npos; pos = folder.find('/')) folder.replace(pos, 1, "--");
    const auto root = HubCacheFolder() / folder;
    std::ifstream ref(root / "refs" / "main");
    std::string commit;
    if (!(ref >> commit)) return std::nullopt;
    const auto path = root / "snapshots" / commit / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

}  // namespace testing_support
