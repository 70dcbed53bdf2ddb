/*
 * A sink registered with the logger appends lines to a list under a mutex, which the queries take
 * too, so a test can read while another thread logs.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
    sink_ = engine::Logger::AddSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
    });
}

// The sink holds `this`, so it has to be gone before the members it writes to are destroyed.
LogCapture::~LogCapture() { engine::Logger::RemoveSink(sink_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int LogCapture::Count(engine::LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level) ++n;
    return n;
}

bool LogCapture::Contains(const std::string& pattern) const {
    // Compiled before locking, so a malformed pattern throws without touching the mutex. The
    // search matches anywhere: "fail" finds "load failed".
    const std::regex re(pattern);
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (std::regex_search(line.text, re)) return true;
    return false;
}

bool LogCapture::Contains(engine::LogLevel level, const std::string& pattern) const {
    const std::regex re(pattern);
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.level == level && std::regex_search(line.text, re)) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace testing_support
