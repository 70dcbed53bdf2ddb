#pragma once
// Collects the log lines written while it lives, for tests that check what was logged.
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    int Count(engine::LogLevel level) const;
    int Errors() const { return Count(engine::LogLevel::Error); }
    int Warnings() const { return Count(engine::LogLevel::Warning); }
    // True when a line of the level (any level when omitted) matches the regular expression.
    bool Contains(const std::string& pattern) const;
    bool Contains(engine::LogLevel level, const std::string& pattern) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sink_ = 0;
};

}  // namespace testing_support
