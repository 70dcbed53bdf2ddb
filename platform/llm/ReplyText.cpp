/*
 * Filters a stream of token bytes into text that can be shown at once. Add appends to pending_,
 * looks for a stop text and releases all but an undecided tail; Finish flushes that tail when the
 * reply ends. Both go through Release, which keeps text_ equal to the sum of what was returned.
 */
#include "platform/llm/ReplyText.h"

#include <algorithm>

#include "engine/core/Utf8.h"

namespace platform::llm {

ReplyText::ReplyText(std::vector<std::string> stop) {
    for (auto& s : stop) {
        // An empty stop text would be found at position 0 and end the reply at once, and s.size()
        // - 1 in Add would wrap.
        if (!s.empty()) stop_.push_back(std::move(s));
    }
}

std::string ReplyText::Add(std::string_view bytes) {
    if (stopped_) return {};
    pending_.append(bytes);
    std::size_t firstStop = std::string::npos;
    // The earliest match among all stop texts wins, whatever their order; npos is the largest
    // value, so a text not found never lowers the minimum.
    for (const auto& s : stop_) firstStop = std::min(firstStop, pending_.find(s));
    if (firstStop != std::string::npos) {
        stopped_ = true;
        pending_.resize(firstStop);
        return Finish();
    }
    // Hold back the longest tail of the text that could still grow into a stop text.
    std::size_t hold = 0;
    for (const auto& s : stop_) {
        // A whole stop text was ruled out above, so at most size - 1 bytes can be a beginning.
        // With stop "END" and pending "helloEN", two bytes are held and "hello" goes out.
        for (std::size_t n = std::min(s.size() - 1, pending_.size()); n > hold; --n) {
            if (std::string_view(pending_).substr(pending_.size() - n) == std::string_view(s).substr(0, n)) {
                hold = n;
                break;
            }
        }
    }
    std::size_t end = pending_.size() - hold;
    end -= engine::Utf8::CutTail(std::string_view(pending_).substr(0, end));
    return Release(end);
}

std::string ReplyText::Finish() {
    std::size_t end = pending_.size() - engine::Utf8::CutTail(pending_);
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
