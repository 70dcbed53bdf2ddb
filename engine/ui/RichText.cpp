/*
 * Splits marked-up text into styled runs. Parse decodes UTF-8 to code points, hands each candidate
 * between angle brackets to ReadTag, and lets Builder either apply the tag to its open styles or
 * take the characters as text. Builder holds the state of one parse: counters for bold and italic,
 * stacks for size and colour, and the runs built so far. StripTags goes through the same parse, so
 * both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

enum class TagKind { Bold, Italic, Size, Color };

struct Tag {
    TagKind kind;
    bool closing = false;
    float size = 0.0f;
    Color color;
};

// An empty result also stands for a non-ASCII body, which ReadTag then rejects as not being a tag.
std::string Lower(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c >= 0x80) return {};  // tag names and values are plain ASCII
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return out;
}

// Outer spaces go first, then one matching pair of quotes, so spaces inside the quotes stay.
std::string Trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

// Reads the body of a tag (between '<' and '>'); nothing when it is not markup we know.
std::optional<Tag> ReadTag(std::u32string_view body) {
    std::string raw = Lower(body);
    if (raw.empty()) return std::nullopt;
    Tag tag{};
    if (raw[0] == '/') {
        tag.closing = true;
        raw = raw.substr(1);
        // Closing names must match exactly, without trimming, so a space after the slash makes the
        // tag plain text.
        if (raw == "b") tag.kind = TagKind::Bold;
        else if (raw == "i") tag.kind = TagKind::Italic;
        else if (raw == "size") tag.kind = TagKind::Size;
        else if (raw == "color") tag.kind = TagKind::Color;
        else return std::nullopt;
        return tag;
    }
    if (raw == "b") { tag.kind = TagKind::Bold; return tag; }
    if (raw == "i") { tag.kind = TagKind::Italic; return tag; }
    auto eq = raw.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string name = Trim(raw.substr(0, eq));
    std::string value = Trim(raw.substr(eq + 1));
    if (value.empty()) return std::nullopt;
    if (name == "size") {
        int size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a number from 1 to 1000: 20 passes, while 20px stops from_chars
        // before the end and is refused.
        if (ec != std::errc() || end != value.data() + value.size() || size <= 0 || size > 1000) return std::nullopt;
        tag.kind = TagKind::Size;
        tag.size = static_cast<float>(size);
        return tag;
    }
    if (name == "color") {
        // The colour value keeps its case for the parser; hex digits and names accept either.
        std::string original = Trim(Utf8::Encode(body.substr(body.find(U'=') + 1)));
        Color color;
        if (!Color::TryParseHtmlString(original, color)) return std::nullopt;
        tag.kind = TagKind::Color;
        tag.color = color;
        return tag;
    }
    return std::nullopt;
}

// Each kind of tag is tracked on its own, so tags may close in a different order than they opened.
// Use one Builder per parse, since Take moves the runs out.
class Builder {
public:
    explicit Builder(const RichText::Style& base) : base_(base) {}

    // A run is opened by the first character that needs it, not by a tag. An empty bold pair
    // therefore adds no run, and the text on both sides of it stays in one run.
    void Append(char32_t c) {
        RichText::Style s = Current();
        if (runs_.empty() || !Same(runs_.back(), s)) {
            TextRun run;
            run.bold = s.bold;
            run.italic = s.italic;
            run.size = s.size;
            run.color = s.color;
            // Counts code points of kept text across the runs: with two plain characters before a
            // bold one, the bold run starts at 2.
            run.firstChar = charCount_;
            runs_.push_back(std::move(run));
        }
        runs_.back().text.push_back(c);
        ++charCount_;
    }
    void Append(std::u32string_view s) {
        for (char32_t c : s) Append(c);
    }

    // False when the tag closes something that is not open (the caller shows it as text).
    bool Apply(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Bold: return Count(bold_, tag.closing);
            case TagKind::Italic: return Count(italic_, tag.closing);
            case TagKind::Size:
                if (!tag.closing) sizes_.push_back(tag.size);
                else if (sizes_.empty()) return false;
                else sizes_.pop_back();
                return true;
            case TagKind::Color:
                if (!tag.closing) colors_.push_back(tag.color);
                else if (colors_.empty()) return false;
                else colors_.pop_back();
                return true;
        }
        return false;
    }

    std::vector<TextRun> Take() { return std::move(runs_); }

private:
    static bool Count(int& depth, bool closing) {
        if (!closing) {
            ++depth;
            return true;
        }
        if (depth == 0) return false;
        --depth;
        return true;
    }
    // The innermost open size or colour wins: 20 then 30 gives 30, and closing one returns to 20.
    // Bold and italic from the base style cannot be switched off by tags.
    RichText::Style Current() const {
        RichText::Style s = base_;
        s.bold = base_.bold || bold_ > 0;
        s.italic = base_.italic || italic_ > 0;
        if (!sizes_.empty()) s.size = sizes_.back();
        if (!colors_.empty()) s.color = colors_.back();
        return s;
    }
    static bool Same(const TextRun& run, const RichText::Style& s) {
        return run.bold == s.bold && run.italic == s.italic && run.size == s.size && run.color == s.color;
    }

    RichText::Style base_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<float> sizes_;
    std::vector<Color> colors_;
    std::vector<TextRun> runs_;
    int charCount_ = 0;
};

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, const Style& base, bool richText) {
    const std::u32string chars = Utf8::Decode(text);
    Builder builder(base);
    if (!richText) {
        builder.Append(chars);
        return builder.Take();
    }
    std::size_t i = 0;
    while (i < chars.size()) {
        if (chars[i] == U'<') {
            // The scan also stops at another '<', so a stray one becomes text and the next gets
            // its own chance to start a tag.
            std::size_t close = i + 1;
            while (close < chars.size() && chars[close] != U'>' && chars[close] != U'<') ++close;
            if (close < chars.size() && chars[close] == U'>') {
                auto tag = ReadTag(std::u32string_view(chars).substr(i + 1, close - i - 1));
                if (tag && builder.Apply(*tag)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a failed tag just the '<' is added here; the characters behind it are read again
        // as ordinary text.
        builder.Append(chars[i]);
        ++i;
    }
    return builder.Take();
}

std::string RichText::StripTags(std::string_view text) {
    std::u32string visible;
    for (const auto& run : Parse(text, Style{}, true)) visible += run.text;
    return Utf8::Encode(visible);
}

}  // namespace engine
