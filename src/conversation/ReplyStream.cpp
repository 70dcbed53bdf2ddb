#include "src/conversation/ReplyStream.h"

#include <algorithm>

#include "src/conversation/OpenAIText.h"

namespace Scripts::NPC {

namespace {

// Where the sentence that starts at `from` ends (one past its last byte), or npos: a ".", "!",
// "?" or "…" (or their full-width forms) followed by white space, or a line break.
size_t SentenceEnd(std::string_view text, size_t from) {
    static constexpr std::string_view kEnders[] = {".", "!", "?", "\xE2\x80\xA6", "\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F"};
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\n') return i + 1;
        for (std::string_view ender : kEnders) {
            if (text.compare(i, ender.size(), ender) != 0) continue;
            const size_t after = i + ender.size();
            // Several marks ("?!", "...") belong to one ending; the ending needs the white space
            // after it, so "3.5" or an unfinished "e.g" never splits.
            size_t j = after;
            while (j < text.size() && (text[j] == '.' || text[j] == '!' || text[j] == '?')) ++j;
            if (j < text.size() && (text[j] == ' ' || text[j] == '\n' || text[j] == '\t' || text[j] == '\r')) return j;
            // Full-width marks need no space after them.
            if (ender.size() == 3 && ender != "\xE2\x80\xA6" && j < text.size()) return j;
            break;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool ReplyStream::Add(std::string_view piece) {
    if (complete_) return true;
    const size_t room = kMaxRawBytes > raw_.size() ? kMaxRawBytes - raw_.size() : 0;
    raw_.append(OpenAIText::CapUtf8(piece, room));
    Update(false);
    if (raw_.size() >= kMaxRawBytes) complete_ = true;
    return complete_;
}

void ReplyStream::Update(bool final) {
    bool ended = false;
    std::string_view body = OpenAIText::ReplyBody(raw_, final, &ended);
    if (body.size() > maxReplyBytes_) {
        body = OpenAIText::CapUtf8(body, maxReplyBytes_);
        ended = true;
    }
    complete_ = complete_ || ended;
    shown_.assign(OpenAIText::Trim(body));
}

std::string ReplyStream::Finish() {
    Update(true);
    complete_ = true;
    return shown_;
}

}  // namespace Scripts::NPC

namespace Scripts::NPC {

std::vector<std::string> ReplySentences::Take(std::string_view shown, bool final) {
    std::vector<std::string> sentences;
    if (spoken_ > shown.size()) spoken_ = shown.size();
    while (spoken_ < shown.size()) {
        size_t end = SentenceEnd(shown, spoken_);
        if (end == std::string_view::npos) {
            if (!final) break;
            end = shown.size();
        }
        const std::string_view sentence = OpenAIText::Trim(shown.substr(spoken_, end - spoken_));
        spoken_ = end;
        if (!sentence.empty()) sentences.emplace_back(sentence);
    }
    return sentences;
}

}  // namespace Scripts::NPC
