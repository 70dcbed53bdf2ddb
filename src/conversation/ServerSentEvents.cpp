/*
 * Cuts incoming chunks into lines and gathers their data into events for the callback. An
 * unfinished line and an open event are kept between calls, so either may span chunks. Feed the
 * chunks in order, then call End once.
 */
#include "src/conversation/ServerSentEvents.h"

namespace Scripts::NPC {

bool ServerSentEvents::Feed(std::string_view bytes, const DataHandler& onData) {
    if (broken_) return false;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        if (newline == std::string_view::npos) {
            line_.append(bytes);
            break;
        }
        line_.append(bytes.substr(0, newline));
        bytes.remove_prefix(newline + 1);
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        // Leaves the long line in place so that the check after the loop marks the stream broken.
        if (line_.size() > kMaxLineBytes) break;
        Line(line_, onData);
        line_.clear();
    }
    if (line_.size() > kMaxLineBytes) {
        broken_ = true;
        line_.clear();
        data_.clear();
        return false;
    }
    return true;
}

void ServerSentEvents::End(const DataHandler& onData) {
    if (broken_) return;
    if (!line_.empty()) {
        if (line_.back() == '\r') line_.pop_back();
        Line(line_, onData);
        line_.clear();
    }
    // Stands in for the missing blank line; with no event open it delivers nothing.
    Line({}, onData);
}

void ServerSentEvents::Line(std::string_view line, const DataHandler& onData) {
    if (line.empty()) {
        if (hasData_ && onData) onData(data_);
        data_.clear();
        hasData_ = false;
        return;
    }
    if (!line.starts_with("data:")) return;
    line.remove_prefix(5);
    if (line.starts_with(' ')) line.remove_prefix(1);
    // The flag, not the text's length, decides, so an empty first data line still counts: "" then
    // "a" gives "\na".
    if (hasData_) data_ += '\n';
    data_.append(line);
    hasData_ = true;
    sawData_ = true;
}

}  // namespace Scripts::NPC
