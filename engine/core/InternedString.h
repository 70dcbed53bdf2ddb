#pragma once
// A text kept once for the whole process, for the few values that very many objects share (the
// tag of every game object). It costs one pointer; copying and comparing two of them compare
// the pointer. Texts are never released, so use it only for small closed sets of values.
#include <string>
#include <string_view>

namespace engine {

class InternedString {
public:
    InternedString();
    explicit InternedString(std::string_view text);
    InternedString& operator=(std::string_view text) { return *this = InternedString(text); }
    InternedString& operator=(const char* text) { return *this = InternedString(std::string_view(text)); }
    InternedString& operator=(const std::string& text) { return *this = InternedString(std::string_view(text)); }
    InternedString(const InternedString&) = default;
    InternedString& operator=(const InternedString&) = default;

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    bool operator==(const InternedString& other) const { return text_ == other.text_; }
    bool operator==(std::string_view other) const { return *text_ == other; }
    bool operator==(const char* other) const { return *text_ == other; }
    bool operator==(const std::string& other) const { return *text_ == other; }

private:
    const std::string* text_;
};

}  // namespace engine
