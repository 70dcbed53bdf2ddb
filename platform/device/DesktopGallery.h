#pragma once
// The gallery of a desktop computer: a folder per album under the user's pictures folder
// (~/Pictures/AI by default, see engine::Paths). The album folder is made when missing. A file is
// created only if no file of that name exists yet, so an earlier picture is never overwritten;
// the next free name "stem-1.jpg", "stem-2.jpg", ... is taken instead. Owns nothing but the root.
#include <filesystem>
#include <optional>

#include "platform/device/Gallery.h"

namespace platform::device {

class DesktopGallery : public Gallery {
public:
    static constexpr int kJpegQuality = 75;
    // After this many taken names the save gives up rather than search for ever.
    static constexpr int kMaxSuffix = 9999;

    // Without a root the pictures folder is looked up at each save (it follows --data-dir).
    DesktopGallery() = default;
    explicit DesktopGallery(std::filesystem::path root) : root_(std::move(root)) {}

    engine::Result<std::filesystem::path> SaveImage(const engine::Texture2D& picture, std::string_view album,
                                                    std::string_view fileName) override;

private:
    std::optional<std::filesystem::path> root_;
};

}  // namespace platform::device
