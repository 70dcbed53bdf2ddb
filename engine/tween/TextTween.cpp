#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

// One piece of text: a whole UTF-8 character, or (with rich text) a whole markup tag.
struct Piece {
    size_t begin;
    size_t length;
    bool tag;
    bool closing;
};

// The byte length of the character starting at i. An ill-formed sequence is one character for
// its maximal part, as the labels show it (one replacement mark), so broken input still types
// out, one mark at a time, and never runs past the end.
size_t CharLength(std::string_view s, size_t i) { return Utf8::Read(s, i).length; }

// The labels' markup: <b>, <i>, <size=N>, <color=...> and their closing forms. Anything else in
// angle brackets is ordinary text and is typed out.
size_t TagLength(std::string_view s, size_t i, bool& closing) {
    if (s[i] != '<') return 0;
    const size_t end = s.find('>', i + 1);
    if (end == std::string_view::npos) return 0;
    std::string_view inner = s.substr(i + 1, end - i - 1);
    closing = !inner.empty() && inner.front() == '/';
    if (closing) inner.remove_prefix(1);
    const size_t equals = inner.find('=');
    const std::string_view name = inner.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos && equals + 1 < inner.size();
    bool known = false;
    if (name == "b" || name == "i") known = equals == std::string_view::npos;
    else if (name == "size" || name == "color") known = closing ? equals == std::string_view::npos : hasValue;
    return known ? end - i + 1 : 0;
}

std::vector<Piece> Split(std::string_view s, bool richText) {
    std::vector<Piece> pieces;
    size_t i = 0;
    while (i < s.size()) {
        bool closing = false;
        const size_t tag = richText ? TagLength(s, i, closing) : 0;
        if (tag > 0) {
            pieces.push_back({i, tag, true, closing});
            i += tag;
        } else {
            const size_t length = CharLength(s, i);
            pieces.push_back({i, length, false, false});
            i += length;
        }
    }
    return pieces;
}

size_t CountChars(const std::vector<Piece>& pieces) {
    return static_cast<size_t>(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return !p.tag; }));
}

size_t TypedCount(float p, size_t total) {
    if (!(p > 0)) return 0;
    if (p >= 1) return total;
    return std::min(total, static_cast<size_t>(std::floor(p * static_cast<float>(total))));
}

}  // namespace

TextTween::TextTween(Object* target, Getter getter, Setter setter, std::string text, float duration, bool richText,
                     Ease ease)
    : Tween(target, duration, ease),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      end_(std::move(text)),
      richText_(richText) {}

std::string TextTween::Compose(std::string_view from, std::string_view to, float p, bool richText) {
    const auto toPieces = Split(to, richText);
    const auto fromPieces = Split(from, richText);
    const size_t typed = TypedCount(p, CountChars(toPieces));
    const size_t fromTotal = CountChars(fromPieces);

    std::string out;
    out.reserve(to.size() + from.size());
    size_t shown = 0;
    for (const Piece& piece : toPieces) {
        if (!piece.tag) {
            if (shown == typed) break;
            ++shown;
        } else if (shown == typed && !piece.closing) {
            // Tags that close what was typed belong to it; one that opens styling for the next
            // character waits for that character.
            break;
        }
        out.append(to.substr(piece.begin, piece.length));
    }

    // The earlier text keeps its characters past the typed ones; a longer earlier text is eaten
    // in proportion, so it is gone exactly when the new text is complete.
    const size_t fromSkip = std::max(typed, TypedCount(p, fromTotal));
    size_t skipped = 0;
    for (const Piece& piece : fromPieces) {
        if (!piece.tag) {
            if (skipped < fromSkip) {
                ++skipped;
                continue;
            }
        } else if (skipped < fromSkip) {
            continue;
        }
        out.append(from.substr(piece.begin, piece.length));
    }
    return out;
}

void TextTween::CaptureStart() { start_ = getter_ ? getter_() : std::string(); }

void TextTween::Apply(float p) {
    if (setter_) setter_(Compose(start_, end_, p, richText_));
}

void TextTween::ReleaseAccessors() {
    getter_ = nullptr;
    setter_ = nullptr;
}

}  // namespace engine
