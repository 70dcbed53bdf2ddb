/*
 * Answers a character lookup by walking one ordered list of font paths, where the earliest font
 * with a glyph wins. paths_, faces_ and tried_ share indices, so each edit of the list must change
 * all three together. Find walks the list, opening files through FaceAt; on a miss it has
 * ScanSystemFolder extend the list once, then walks it again. Replacing the list or adding at its
 * front clears the cache, because cached answers depend on the order.
 */
#include "engine/ui/FontFallback.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

const char* const kKnownFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/baekmuk/gulim.ttf",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
    "/usr/share/fonts/truetype/unifont/unifont.ttf",
    "/usr/share/fonts/opentype/unifont/unifont.otf",
};

// Lowercasing makes "A.TTF" match too; the unsigned char parameter keeps negative char values out
// of tolower, where they are undefined.
bool IsFontFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

}  // namespace

FontFallback& FontFallback::Get() {
    static FontFallback instance;
    return instance;
}

FontFallback::FontFallback() { ResetSearchList(); }

void FontFallback::ResetSearchList() {
    std::vector<std::string> paths;
    for (const char* path : kKnownFonts) paths.emplace_back(path);
    SetSearchList(std::move(paths), SystemFonts::Scan);
}

void FontFallback::AddFirst(const std::string& path) {
    paths_.insert(paths_.begin(), path);
    faces_.insert(faces_.begin(), nullptr);
    tried_.insert(tried_.begin(), false);
    cache_.clear();
}

void FontFallback::SetSearchList(std::vector<std::string> paths, SystemFonts systemFonts) {
    paths_ = std::move(paths);
    faces_.assign(paths_.size(), nullptr);
    tried_.assign(paths_.size(), false);
    scanSystem_ = systemFonts == SystemFonts::Scan;
    scanned_ = false;
    cache_.clear();
}

void FontFallback::ScanSystemFolder() {
    // Set before the early return, so with Skip a later miss also ends after one pass.
    scanned_ = true;
    if (!scanSystem_) return;
    std::error_code ec;
    std::vector<std::string> found;
    std::filesystem::recursive_directory_iterator it("/usr/share/fonts", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsFontFile(it->path())) found.push_back(it->path().string());
    }
    // Directory iteration order is unspecified; sorting keeps the choice of fallback stable.
    std::sort(found.begin(), found.end());
    for (auto& path : found) {
        if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
        // Appending leaves existing indices and cached matches valid, so the cache need not be
        // cleared.
        paths_.push_back(path);
        faces_.push_back(nullptr);
        tried_.push_back(false);
    }
}

std::shared_ptr<FontFace> FontFallback::FaceAt(std::size_t index) {
    if (!tried_[index]) {
        // Marked before opening, so a missing or broken file is tried once and then stays null.
        tried_[index] = true;
        std::error_code ec;
        if (std::filesystem::exists(paths_[index], ec)) faces_[index] = FontFace::Open(paths_[index]);
    }
    return faces_[index];
}

FontFallback::Match FontFallback::Find(char32_t codePoint) {
    if (auto it = cache_.find(codePoint); it != cache_.end()) return it->second;
    Match match;
    for (int pass = 0; pass < 2 && !match.face; ++pass) {
        if (pass == 1) {
            if (scanned_) break;
            ScanSystemFolder();
        }
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            auto face = FaceAt(i);
            if (!face) continue;
            if (unsigned glyph = face->GlyphIndex(codePoint)) {
                match = Match{face, glyph};
                break;
            }
        }
    }
    // Misses are cached as a null face; by now scanned_ is true, so no later scan can outdate
    // them.
    cache_[codePoint] = match;
    return match;
}

}  // namespace engine
