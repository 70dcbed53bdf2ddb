/*
 * Log lines funnel into Logger::Write, which masks secrets, writes to stderr and the open file
 * while holding the one mutex, then hands the masked text to copies of the sinks after releasing
 * it. Settings, sinks and secrets sit in a single LogState guarded by that mutex. The mutex is not
 * recursive, so the helpers ending in Locked expect the caller to hold it and take no lock
 * themselves.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Ordered by id, so sinks run in the order they were added.
    std::map<int, Logger::Sink> sinks;
    int nextId = 1;
    std::FILE* file = nullptr;
    std::string filePath;
    long fileBytes = 0;
    long maxFileBytes = Logger::kDefaultMaxFileBytes;
    int keptFiles = Logger::kDefaultKeptFiles;
    bool wholeBodies = false;
    bool toStderr = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::vector<std::string> secrets;
};

LogState& State() {
    // Built on first use, so logging already works from other files' static initialisers.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

void OpenLocked(LogState& s) {
    s.file = std::fopen(s.filePath.c_str(), "a");
    s.fileBytes = 0;
    // Bytes from earlier runs count towards the limit; a failed ftell gives -1, which becomes 0.
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) s.fileBytes = std::max(0L, std::ftell(s.file));
}

// The file is full: path.(keep-1) -> path.keep, ..., path -> path.1, and a new path begun.
void RotateLocked(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    const auto numbered = [&](int n) { return n == 0 ? s.filePath : s.filePath + "." + std::to_string(n); };
    std::remove(numbered(s.keptFiles).c_str());
    // Highest number first, so no file is overwritten before it has moved: with 3 kept, .2 becomes
    // .3, .1 becomes .2, then the live file becomes .1. A rename of a file that does not exist yet
    // just fails and is ignored.
    for (int n = s.keptFiles - 1; n >= 0; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    if (s.keptFiles <= 0) std::remove(s.filePath.c_str());
    OpenLocked(s);
}

std::string MaskLocked(LogState& s, std::string_view message) {
    std::string text(message);
    for (const auto& secret : s.secrets) {
        // The search resumes after the three stars: for the secret abcd in k=abcd!, the match at 2
        // gives k=***! and the next search starts at 5.
        for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 3)) {
            text.replace(pos, secret.size(), "***");
        }
    }
    return text;
}

}  // namespace

void Log(std::string_view message) { Logger::Write(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Logger::Write(LogLevel::Warning, message); }
void LogError(std::string_view message) { Logger::Write(LogLevel::Error, message); }

void Logger::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<Sink> sinks;
    std::string text;
    {
        std::lock_guard lock(s.mutex);
        text = MaskLocked(s, message);
        const std::string line = Prefix(level) + text + "\n";
        if (s.toStderr && level >= s.stderrLevel) std::fputs(line.c_str(), stderr);
        if (s.file) {
            std::fputs(line.c_str(), s.file);
            std::fflush(s.file);
            s.fileBytes += static_cast<long>(line.size());
            // Checked after the write, so a line is not split between files and a full file may
            // exceed the limit by part of its last line; a limit of 0 or less turns rotation off.
            if (s.maxFileBytes > 0 && s.fileBytes >= s.maxFileBytes) RotateLocked(s);
        }
        // Copied, so a sink removed meanwhile by another thread may still receive this line.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) sink(level, text);
}

int Logger::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Logger::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Logger::SetFile(const std::string& path, long maxBytes, int keep) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.filePath = path;
    s.maxFileBytes = maxBytes;
    s.keptFiles = std::max(keep, 0);
    // If opening fails, file stays null and Write skips the file without reporting it.
    if (!path.empty()) OpenLocked(s);
}

std::string Logger::Body(std::string_view text) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.wholeBodies) return std::string(text);
    }
    return std::to_string(text.size()) + " bytes";
}

void Logger::SetWholeBodies(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.wholeBodies = on;
}

void Logger::SetStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void Logger::SetStderrLevel(LogLevel least) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = least;
}

void Logger::RegisterSecret(std::string secret) {
    if (secret.size() < 4) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A duplicate is dropped, so the same secret is not searched for twice in a line.
    for (const auto& known : s.secrets)
        if (known == secret) return;
    s.secrets.push_back(std::move(secret));
}

void Logger::ClearSecrets() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.secrets.clear();
}

bool Logger::HoldsSecret(std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& secret : s.secrets)
        if (text.find(secret) != std::string_view::npos) return true;
    return false;
}

std::string Logger::Mask(std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return MaskLocked(s, message);
}

}  // namespace engine
