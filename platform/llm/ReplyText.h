#pragma once
// The text of a reply as tokens arrive: pieces of bytes from the tokenizer are joined, and only
// what is final is handed on. A UTF-8 character split across two tokens waits for its last
// byte, and text that may be the start of a stop text waits until it is clear that it is not.
// A stop text ends the reply; it and what follows it are never handed on.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::llm {

class ReplyText {
public:
    explicit ReplyText(std::vector<std::string> stop);

    // Adds the bytes of one token; returns the text that became final (may be empty).
    std::string Add(std::string_view bytes);
    // The end of the reply: what was held back, less a cut UTF-8 character at the very end.
    std::string Finish();

    bool Stopped() const { return stopped_; }
    // Everything handed on so far.
    const std::string& Text() const { return text_; }

private:
    std::string Release(std::size_t end);

    std::vector<std::string> stop_;
    std::string pending_;
    std::string text_;
    bool stopped_ = false;
};

}  // namespace platform::llm
