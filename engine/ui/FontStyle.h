#pragma once
// Which face of a font family a run of text uses; bold and italic combine as flags.

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

inline FontStyle MakeFontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}
inline bool IsBold(FontStyle style) { return (static_cast<int>(style) & 1) != 0; }
inline bool IsItalic(FontStyle style) { return (static_cast<int>(style) & 2) != 0; }

}  // namespace engine
