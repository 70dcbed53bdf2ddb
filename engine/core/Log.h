#pragma once
// Plain log lines (normal, warning, error) to stderr, to the log file in the data folder and to
// any sinks that tests or the automation runner add. Registered secrets are masked in every line
// before it reaches a sink, so an API key or token that slips into a message is never written.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view message);
    // Returns an id for RemoveSink. Sinks may be added and removed from any thread.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines also go to this file (appended); an empty path closes it. A file that grows past
    // maxBytes is rotated: it becomes path.1 (path.1 becomes path.2, and so on) and a new one is
    // begun, keeping the `keep` newest old files, so a long or chatty run never fills the disk.
    static constexpr long kDefaultMaxFileBytes = 4L << 20;
    static constexpr int kDefaultKeptFiles = 3;
    static void SetFile(const std::string& path, long maxBytes = kDefaultMaxFileBytes, int keep = kDefaultKeptFiles);
    static void SetStderr(bool on);
    // The least level that reaches stderr (every level by default). The program shows warnings
    // and errors only unless it runs --verbose; the file and the sinks always get every line.
    static void SetStderrLevel(LogLevel least);
    // Any later line containing the text shows "***" in its place. Texts under 4 bytes are ignored.
    static void RegisterSecret(std::string secret);
    static void ClearSecrets();
    static std::string Mask(std::string_view message);
    // Whether the text holds a registered secret (a key, a token): the web requests that carry
    // one follow no redirect, whatever their caller asked.
    static bool HoldsSecret(std::string_view text);
    // How a line shows a service's answer: its size ("1234 bytes"), or the whole text once
    // SetWholeBodies(true) was called (for debugging a service; answers hold what players wrote).
    static std::string Body(std::string_view text);
    static void SetWholeBodies(bool on);
};

}  // namespace engine
