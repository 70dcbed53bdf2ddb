/*
 * Reads, replaces and removes whole files, turning the error codes of the filesystem calls into
 * Result values. NotFound is kept apart from Io so that the stores can treat an absent file as an
 * empty answer or a finished deletion.
 */
#include "platform/cloud/LocalFiles.h"

#include <fstream>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace platform::cloud {

engine::Result<std::string> LocalFiles::Read(const std::filesystem::path& file) {
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    // A folder that cannot be looked into is a failure to read, not a missing file.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return engine::Fail(engine::ErrorKind::Io, "cannot read " + file.string() + ": " + ec.message());
    // Folders land here too, since only a regular file counts as present.
    if (!regular) return engine::Fail(engine::ErrorKind::NotFound, file.string() + " is not there");
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return engine::Fail(engine::ErrorKind::Io, "cannot read " + file.string());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read, such as from a file cut down after its size was taken, fails instead of
    // returning a tail of zero bytes. An empty file passes, as 0 equals 0.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return engine::Fail(engine::ErrorKind::Io, "cannot read " + file.string());
    return bytes;
}

engine::Result<void> LocalFiles::Replace(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return engine::Fail(engine::ErrorKind::Io, "cannot make " + file.parent_path().string() + ": " + ec.message());
    auto fresh = file;
    // Appended to the full name ("a.json" gives "a.json.new"), so the fresh file sits in the same
    // folder and the rename stays within one file system.
    fresh += ".new";
    {
        // The enclosing block closes the stream before the rename; Windows may refuse to rename an
        // open file.
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(fresh, ec);
            return engine::Fail(engine::ErrorKind::Io, "cannot write " + fresh.string());
        }
    }
    std::filesystem::rename(fresh, file, ec);
    if (ec) {
        // A separate code, so the clean-up does not overwrite the rename error used in the
        // message.
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        return engine::Fail(engine::ErrorKind::Io, "cannot replace " + file.string() + ": " + ec.message());
    }
    return engine::Ok();
}

engine::Result<void> LocalFiles::Remove(const std::filesystem::path& file) {
    std::error_code ec;
    const bool removed = std::filesystem::remove(file, ec);
    if (ec) return engine::Fail(engine::ErrorKind::Io, "cannot remove " + file.string() + ": " + ec.message());
    if (!removed) return engine::Fail(engine::ErrorKind::NotFound, file.string() + " is not there");
    return engine::Ok();
}

}  // namespace platform::cloud
