#include "platform/llm/ReplyText.h"

#include <algorithm>

namespace platform::llm {

namespace {

// Bytes at the end of `text` that begin a UTF-8 sequence not yet complete.
std::size_t CutSequenceLength(std::string_view text) {
    const std::size_t lookBack = std::min<std::size_t>(3, text.size());
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t length = 1;
        if ((byte & 0xE0) == 0xC0) length = 2;
        else if ((byte & 0xF0) == 0xE0) length = 3;
        else if ((byte & 0xF8) == 0xF0) length = 4;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

ReplyText::ReplyText(std::vector<std::string> stop) {
    for (auto& s : stop) {
        if (!s.empty()) stop_.push_back(std::move(s));
    }
}

std::string ReplyText::Add(std::string_view bytes) {
    if (stopped_) return {};
    pending_.append(bytes);
    std::size_t firstStop = std::string::npos;
    for (const auto& s : stop_) firstStop = std::min(firstStop, pending_.find(s));
    if (firstStop != std::string::npos) {
        stopped_ = true;
        pending_.resize(firstStop);
        return Finish();
    }
    // Hold back the longest tail of the text that could still grow into a stop text.
    std::size_t hold = 0;
    for (const auto& s : stop_) {
        for (std::size_t n = std::min(s.size() - 1, pending_.size()); n > hold; --n) {
            if (std::string_view(pending_).substr(pending_.size() - n) == std::string_view(s).substr(0, n)) {
                hold = n;
                break;
            }
        }
    }
    std::size_t end = pending_.size() - hold;
    end -= CutSequenceLength(std::string_view(pending_).substr(0, end));
    return Release(end);
}

std::string ReplyText::Finish() {
    std::size_t end = pending_.size() - CutSequenceLength(pending_);
    std::string out = Release(end);
    pending_.clear();
    return out;
}

std::string ReplyText::Release(std::size_t end) {
    std::string out = pending_.substr(0, end);
    pending_.erase(0, end);
    text_ += out;
    return out;
}

}  // namespace platform::llm
