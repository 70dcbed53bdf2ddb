#pragma once
// A position in one JSON text (RFC 8259, nothing more: no comments, no NaN, no trailing commas)
// that the save reader moves through token by token, so a document is read straight into its
// records without a tree in between. It checks everything a strict parser checks (UTF-8 in
// strings, escapes and surrogate pairs, the number grammar) and keeps the first syntax error with
// its line and column. It borrows the text, which must outlive it.
#include <cstddef>
#include <string>
#include <string_view>

namespace Scripts::Data {

class JsonCursor {
public:
    enum class Kind { object, array, string, number, boolean, null, invalid, end };

    // A leading UTF-8 byte order mark is passed over, as JSON readers commonly allow.
    explicit JsonCursor(std::string_view text);

    // The kind of the value that starts at the next token, after whitespace.
    Kind Next();
    // The name a message uses for a kind: "object", "array", "string", "number", "boolean", "null".
    static const char* KindName(Kind kind);

    // True when only whitespace is left.
    bool AtEnd();

    // Consumes c after whitespace; false (an error) when the next token is something else.
    bool Take(char c, const char* what);
    // Consumes c after whitespace when it is next.
    bool TakeIf(char c);

    // A string value into out (replacing its contents).
    bool ReadString(std::string& out);
    // An object member's name and the ':' after it. The name is a view into the text when it
    // holds no escape, otherwise into scratch.
    bool ReadName(std::string& scratch, std::string_view& name);
    // A number: the view holds its text, checked against the JSON grammar.
    bool ReadNumber(std::string_view& text);
    // true, false or null.
    bool ReadLiteral();
    // Any value up to the outside-JSON depth bound, without keeping it; deeper is an error.
    bool SkipValue();

    // Where the cursor stands, as an offset into the text, and a jump back to such a place.
    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }
    void Seek(size_t offset) { p_ = begin_ + offset; }

    bool Failed() const { return failed_; }
    // "line L, column C: reason" for the first error.
    std::string Error() const;
    // Records a syntax error at the current position (the first one is kept); returns false.
    bool Fail(const char* reason);

private:
    void SkipSpace();
    // Whether one more bracket may open with `open` still owed, or a failure past the bound.
    bool Open(const std::string& open);
    bool ScanString(std::string* out);
    bool SkipString();

    const char* begin_;
    const char* p_;
    const char* end_;
    bool failed_ = false;
    const char* errorAt_ = nullptr;
    std::string reason_;
};

}  // namespace Scripts::Data
