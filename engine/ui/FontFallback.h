#pragma once
// The chain of other installed fonts tried when a label's own font has no glyph for a character
// (Cyrillic or Greek names in a Latin-only font, CJK text): first a short list of well-known
// files, then every other font file under /usr/share/fonts, each opened only when needed. Owns
// the faces it opened; answers are cached per character.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/FontFace.h"

namespace engine {

class FontFallback {
public:
    struct Match {
        std::shared_ptr<FontFace> face;  // null when no installed font has the character
        unsigned glyphIndex = 0;
    };

    static FontFallback& Get();

    Match Find(char32_t codePoint);
    // Tried before the built-in list; for fonts packed with the game.
    void AddFirst(const std::string& path);
    // Replaces the search list (tests use this to make a character unavailable).
    enum class SystemFonts { Scan, Skip };
    void SetSearchList(std::vector<std::string> paths, SystemFonts systemFonts);
    // Back to the built-in list followed by the system folder.
    void ResetSearchList();

private:
    FontFallback();
    void ScanSystemFolder();
    std::shared_ptr<FontFace> FaceAt(std::size_t index);

    std::vector<std::string> paths_;
    std::vector<std::shared_ptr<FontFace>> faces_;  // parallel to paths_, opened lazily
    std::vector<bool> tried_;
    bool scanSystem_ = true;
    bool scanned_ = false;
    std::unordered_map<char32_t, Match> cache_;
};

}  // namespace engine
