/*
 * Moves one pointer, p_, forward through the borrowed text as tokens are recognised. Next looks at
 * a value's first character and consumes nothing but whitespace, so a caller asks it first and
 * then picks the Read or Skip method that checks the whole token. Kept and skipped strings share
 * ScanString, so skipping checks them as strictly as reading. Errors meet in Fail, which returns
 * false so that a caller can pass its result straight up. Nothing rewinds after a failure: the
 * caller has to stop at the first false.
 */
#include "src/data/JsonCursor.h"

#include <cstring>

#include "engine/core/OutsideJson.h"

#include "engine/core/Utf8.h"

namespace Scripts::Data {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hexadecimal digit, which hex4 in ScanString turns into a
// failed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that may be copied as they stand inside a string: printable ASCII but '"' and '\'.
struct PlainTable {
    bool plain[256] = {};
    constexpr PlainTable() {
        // Control characters and bytes from 0x80 up stay false, so a run of plain bytes stops
        // there and ScanString can refuse the first and check the second as UTF-8. 0x7F counts as
        // plain, since JSON demands escapes only below 0x20.
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainTable kPlain;

}  // namespace

JsonCursor::JsonCursor(std::string_view text)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
    // begin_ stays in front of the mark, so Offset and first-line columns count its three bytes.
    if (text.size() >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
}

void JsonCursor::SkipSpace() {
    while (p_ < end_ && IsSpace(*p_)) ++p_;
}

bool JsonCursor::Fail(const char* reason) {
    // Later failures usually follow from the first, so its place and reason are kept. p_ must
    // still stand at the offending spot when this is called.
    if (!failed_) {
        failed_ = true;
        errorAt_ = p_;
        reason_ = reason;
    }
    return false;
}

std::string JsonCursor::Error() const {
    size_t line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < errorAt_; ++q) {
        if (*q == '\n') {
            ++line;
            lineStart = q + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(errorAt_ - lineStart + 1) + ": " + reason_;
}

const char* JsonCursor::KindName(Kind kind) {
    switch (kind) {
        case Kind::object: return "object";
        case Kind::array: return "array";
        case Kind::string: return "string";
        case Kind::number: return "number";
        case Kind::boolean: return "boolean";
        case Kind::null: return "null";
        case Kind::invalid: return "no value";
        case Kind::end: return "the end of the text";
    }
    return "?";
}

JsonCursor::Kind JsonCursor::Next() {
    SkipSpace();
    if (p_ == end_) return Kind::end;
    switch (*p_) {
        case '{': return Kind::object;
        case '[': return Kind::array;
        case '"': return Kind::string;
        // One letter decides, so "tru" is reported as a boolean here and refused later by
        // ReadLiteral.
        case 't':
        case 'f': return Kind::boolean;
        case 'n': return Kind::null;
        case '-': return Kind::number;
        default: return IsDigit(*p_) ? Kind::number : Kind::invalid;
    }
}

bool JsonCursor::AtEnd() {
    SkipSpace();
    return p_ == end_;
}

bool JsonCursor::Take(char c, const char* what) {
    SkipSpace();
    if (p_ < end_ && *p_ == c) {
        ++p_;
        return true;
    }
    return Fail(what);
}

bool JsonCursor::TakeIf(char c) {
    SkipSpace();
    if (p_ < end_ && *p_ == c) {
        ++p_;
        return true;
    }
    return false;
}

// A null out checks the string without keeping it. The caller must have seen the quote through
// Next, because the first step passes over it unchecked. After a failure out holds whatever was
// decoded before it.
bool JsonCursor::ScanString(std::string* out) {
    // At the opening quote.
    ++p_;
    for (;;) {
        const char* run = p_;
        while (p_ < end_ && kPlain.plain[static_cast<unsigned char>(*p_)]) ++p_;
        // A whole run of plain bytes goes over in one append rather than byte by byte.
        if (out && p_ > run) out->append(run, p_);
        if (p_ == end_) return Fail("a string is not closed");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c < 0x20) return Fail("a control character inside a string must be escaped");
        if (c >= 0x80) {
            const engine::Utf8::Sequence sequence =
                engine::Utf8::Read(std::string_view(p_, static_cast<size_t>(end_ - p_)), 0);
            if (!sequence.valid) return Fail("a string holds bytes that are not UTF-8");
            const size_t length = sequence.length;
            if (out) out->append(p_, length);
            p_ += length;
            continue;
        }
        // A backslash.
        if (end_ - p_ < 2) return Fail("a string is not closed");
        const char e = p_[1];
        char plain = 0;
        switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': break;
            default: return Fail("an unknown escape in a string");
        }
        if (e != 'u') {
            if (out) out->push_back(plain);
            p_ += 2;
            continue;
        }
        auto hex4 = [&](const char* at, unsigned& value) {
            // The length is tested before any digit is read, so an escape cut off by the end of
            // the text fails without reading past it.
            if (end_ - at < 4) return false;
            value = 0;
            for (int k = 0; k < 4; ++k) {
                const int digit = HexValue(at[k]);
                if (digit < 0) return false;
                value = value * 16 + static_cast<unsigned>(digit);
            }
            return true;
        };
        unsigned codePoint = 0;
        if (!hex4(p_ + 2, codePoint)) return Fail("\\u must be followed by four hexadecimal digits");
        p_ += 6;
        // A low half is valid only straight after a high one, and that pair is consumed together
        // below, so one met here stands alone.
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return Fail("a low surrogate escape without its high one");
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u' || !hex4(p_ + 2, low) || low < 0xDC00 || low > 0xDFFF) {
                return Fail("a high surrogate escape without its low one");
            }
            p_ += 6;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) engine::Utf8::Append(*out, codePoint);
    }
}

bool JsonCursor::ReadString(std::string& out) {
    out.clear();
    if (Next() != Kind::string) return Fail("expected a string");
    return ScanString(&out);
}

// Needs the cursor at the opening quote, as ScanString does.
bool JsonCursor::SkipString() { return ScanString(nullptr); }

bool JsonCursor::ReadName(std::string& scratch, std::string_view& name) {
    if (Next() != Kind::string) return Fail("expected a member name");
    // Most names hold no escape: they are used where they stand in the text.
    const char* start = p_ + 1;
    const char* q = start;
    while (q < end_ && kPlain.plain[static_cast<unsigned char>(*q)]) ++q;
    // Anything but a closing quote, be it an escape, a non-ASCII byte or an error, leaves p_ at
    // the opening quote and has ScanString start over. A non-ASCII name therefore lands in scratch
    // even without an escape, and its view lasts only until scratch changes.
    if (q < end_ && *q == '"') {
        name = std::string_view(start, static_cast<size_t>(q - start));
        p_ = q + 1;
    } else {
        scratch.clear();
        if (!ScanString(&scratch)) return false;
        name = scratch;
    }
    return Take(':', "expected ':' after a member name");
}

bool JsonCursor::ReadNumber(std::string_view& text) {
    SkipSpace();
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !IsDigit(*p_)) return Fail("a number needs a digit after '-'");
    // A leading zero ends the integer part: "012" yields "0" and leaves "12" for the caller's next
    // token check to refuse.
    if (*p_ == '0') {
        ++p_;
    } else {
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return Fail("a number needs a digit after '.'");
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return Fail("a number needs a digit in its exponent");
        while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    return true;
}

bool JsonCursor::ReadLiteral() {
    SkipSpace();
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        // Only the word itself is matched, so in "nullx" the x is left for whatever is read next.
        if (static_cast<size_t>(end_ - p_) >= word.size() && std::memcmp(p_, word.data(), word.size()) == 0) {
            p_ += word.size();
            return true;
        }
    }
    return Fail("not a JSON value");
}

bool JsonCursor::Open(const std::string& open) {
    // The same bound as every other reader of outside JSON: a save that nests deeper is no save
    // this game wrote, and the fuzzers compare this reader with the tree parser under that bound.
    static_assert(engine::OutsideJson::kMaxDepth == 512, "the reason below names the bound");
    // open holds one character per unclosed bracket, so with 511 owed the 512th may still open,
    // and the next is refused.
    if (open.size() >= static_cast<size_t>(engine::OutsideJson::kMaxDepth)) return Fail("nested deeper than 512 levels");
    return true;
}

// Alternates between reading one value and dealing with what follows it. For [1,{"a":2}] open
// grows to "]", then "]}", and shrinks back to empty, which ends the skip.
bool JsonCursor::SkipValue() {
    // The closing brackets still owed, innermost last; a loop rather than recursion, so no
    // nesting depth can exhaust the stack.
    std::string open;
    for (;;) {
        // A value.
        switch (Next()) {
            case Kind::object:
                if (!Open(open)) return false;
                ++p_;
                // An empty object is already a complete value, so nothing is pushed and control
                // goes to the closing loop. Otherwise the first name is consumed here, leaving the
                // outer loop at the member's value.
                if (TakeIf('}')) break;
                open.push_back('}');
                {
                    if (Next() != Kind::string) return Fail("expected a member name");
                    if (!SkipString() || !Take(':', "expected ':' after a member name")) return false;
                }
                continue;
            case Kind::array:
                if (!Open(open)) return false;
                ++p_;
                if (TakeIf(']')) break;
                open.push_back(']');
                continue;
            case Kind::string:
                if (!SkipString()) return false;
                break;
            case Kind::number: {
                std::string_view number;
                if (!ReadNumber(number)) return false;
                break;
            }
            case Kind::boolean:
            case Kind::null:
                if (!ReadLiteral()) return false;
                break;
            case Kind::invalid: return Fail("not a JSON value");
            case Kind::end: return Fail("the text ends where a value is expected");
        }
        // After a value: close what is complete, then go on to the next element or member.
        for (;;) {
            // The cursor stops right behind the value; whether more text may follow is for the
            // caller to check.
            if (open.empty()) return true;
            const char closer = open.back();
            if (TakeIf(closer)) {
                open.pop_back();
                // Closing a container completes a value of the one around it, so the same test
                // runs again.
                continue;
            }
            if (!Take(',', closer == '}' ? "expected ',' or '}' after an object member"
                                         : "expected ',' or ']' after an array element")) {
                return false;
            }
            if (closer == '}') {
                if (Next() != Kind::string) return Fail("expected a member name");
                if (!SkipString() || !Take(':', "expected ':' after a member name")) return false;
            }
            // Leaves only the inner loop, and the outer one must now find a value. That is how the
            // trailing comma in "[1,]" is refused: Next sees ']' and reports invalid.
            break;
        }
    }
}

}  // namespace Scripts::Data
