/*
 * Keeps uploaded files under the "files" subfolder at their own relative paths, through
 * LocalFiles. Each operation checks the path first, then turns the disk result into a finished
 * task, keeping the error kind and adding the path to its text.
 */
#include "platform/cloud/LocalFileStore.h"

#include <system_error>
#include <utility>

#include "platform/cloud/LocalFiles.h"

namespace platform::cloud {

LocalFileStore::LocalFileStore(std::filesystem::path folder) : folder_(std::move(folder) / "files") {}

engine::Task<engine::Unit> LocalFileStore::Upload(const std::string& path, std::string bytes) {
    if (!ValidPath(path)) return engine::FromError<engine::Unit>(engine::ErrorKind::Invalid, "file upload: not a valid file name");
    auto written = LocalFiles::Replace(folder_ / path, bytes);
    if (!written) return engine::FromError<engine::Unit>(written.error().kind, "uploading " + path + ": " + written.error().text);
    return engine::FromResult(engine::Unit{});
}

engine::Task<std::optional<std::string>> LocalFileStore::Download(const std::string& path, std::size_t maxBytes) {
    using Bytes = std::optional<std::string>;
    if (!ValidPath(path)) return engine::FromError<Bytes>(engine::ErrorKind::Invalid, "file download: not a valid file name");
    const auto file = folder_ / path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // Checked before reading, so an oversized file is not loaded just to be refused; exactly
    // maxBytes is allowed. A failed size lookup must be skipped here, because file_size then
    // returns the largest possible value; Read below reports the real cause.
    if (!ec && size > maxBytes)
        return engine::FromError<Bytes>(engine::ErrorKind::Invalid, "downloading " + path + ": the file is larger than " + std::to_string(maxBytes) + " bytes");
    auto bytes = LocalFiles::Read(file);
    if (!bytes && bytes.error().kind == engine::ErrorKind::NotFound) return engine::FromResult(Bytes());
    if (!bytes) return engine::FromError<Bytes>(bytes.error().kind, "downloading " + path + ": " + bytes.error().text);
    return engine::FromResult(Bytes(std::move(*bytes)));
}

engine::Task<engine::Unit> LocalFileStore::Delete(const std::string& path) {
    if (!ValidPath(path)) return engine::FromError<engine::Unit>(engine::ErrorKind::Invalid, "file deletion: not a valid file name");
    // A missing file is an error here, with kind NotFound, unlike in LocalDocumentStore::Delete,
    // which takes it as success.
    auto removed = LocalFiles::Remove(folder_ / path);
    if (!removed) return engine::FromError<engine::Unit>(removed.error().kind, "deleting " + path + ": " + removed.error().text);
    return engine::FromResult(engine::Unit{});
}

}  // namespace platform::cloud
