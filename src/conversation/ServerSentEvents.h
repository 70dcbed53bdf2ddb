#pragma once
// Reads a stream of server-sent events as it arrives in chunks of any size: lines ending in LF or
// CRLF, "data:" lines collected into one event that a blank line ends, comments and other fields
// passed over. A line longer than the limit makes the stream unreadable rather than growing
// without end.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Scripts::NPC {

class ServerSentEvents {
public:
    static constexpr size_t kMaxLineBytes = 64 * 1024;
    using DataHandler = std::function<void(std::string_view data)>;

    // Reads the bytes; every event they complete goes to `onData` (its data lines joined by line
    // feeds). False, now and later, once a line was longer than the limit.
    bool Feed(std::string_view bytes, const DataHandler& onData);
    // The stream ended: an event still open (no blank line after it) is delivered too.
    void End(const DataHandler& onData);
    // Whether any "data:" line was seen.
    bool sawData() const { return sawData_; }

private:
    void Line(std::string_view line, const DataHandler& onData);

    std::string line_;
    std::string data_;
    bool hasData_ = false;
    bool sawData_ = false;
    bool broken_ = false;
};

}  // namespace Scripts::NPC
