/*
 * Saves a picture as a JPEG in an album folder without replacing an existing file. Names, size and
 * encoding are checked before the disk is touched, so a refused picture leaves no folder or empty
 * file behind. The save then tries one name after another until the system lets it create a file.
 */
#include "platform/device/DesktopGallery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/resources/Paths.h"

namespace platform::device {

namespace fs = std::filesystem;
using engine::ErrorKind;
using engine::Fail;

namespace {

// Closes the file on an early exit; the normal path releases the pointer first, to see what fclose
// returns.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

engine::Result<fs::path> DesktopGallery::SaveImage(const engine::Texture2D& picture, std::string_view album,
                                                   std::string_view fileName) {
    if (!IsPlainName(album)) return Fail(ErrorKind::Invalid, "the album name '" + std::string(album) + "' is not a plain name");
    if (!IsPlainName(fileName))
        return Fail(ErrorKind::Invalid, "the file name '" + std::string(fileName) + "' is not a plain name");
    if (picture.width() <= 0 || picture.height() <= 0) return Fail(ErrorKind::Invalid, "the picture has no pixels");
    const std::vector<std::uint8_t> jpeg = picture.EncodeToJPG(kJpegQuality);
    if (jpeg.empty()) return Fail(ErrorKind::Io, "the picture could not be encoded as JPEG");

    const fs::path folder = (root_ ? *root_ : engine::Paths::PicturesDir()) / fs::path(std::string(album));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
        return Fail(ErrorKind::Io, "the album folder " + folder.string() + " could not be made" + (ec ? ": " + ec.message() : ""));

    const fs::path name{std::string(fileName)};
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    // Suffix 0 is the plain name, so "a.jpg" is tried first, then "a-1.jpg", "a-2.jpg" and so on.
    for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
        const fs::path target = folder / (suffix == 0 ? name.string() : stem + "-" + std::to_string(suffix) + extension);
        // "x": created only when no file of that name exists, decided by the system in one step,
        // so two saves in the same second never write into the same file.
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "wbx"));
        if (!file) {
            // Only a taken name moves on to the next suffix; another error, such as a denied
            // permission, would meet each name alike.
            if (errno == EEXIST) continue;
            return Fail(ErrorKind::Io, target.string() + " could not be created: " + std::strerror(errno));
        }
        const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file.get()) == jpeg.size();
        // fwrite may leave bytes in the buffer, so a full disk can show up only at fclose.
        // release() keeps the deleter from closing the file a second time.
        const bool closed = std::fclose(file.release()) == 0;
        if (!written || !closed) {
            // The reason is copied before the partial file is removed, since that call can change
            // errno.
            const std::string reason = std::strerror(errno);
            fs::remove(target, ec);
            return Fail(ErrorKind::Io, target.string() + " could not be written: " + reason);
        }
        return target;
    }
    return Fail(ErrorKind::Io, "every name from " + name.string() + " to suffix " + std::to_string(kMaxSuffix) +
                                   " is taken in " + folder.string());
}

}  // namespace platform::device
