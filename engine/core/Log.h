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
    // Lines also go to this file (appended); an empty path closes it.
    static void SetFile(const std::string& path);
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
};

}  // namespace engine
