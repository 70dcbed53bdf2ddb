/*
 * Saves the signed-in user as a JSON object and loads it back. Write puts the whole text into a
 * neighbouring file, flushes it to disk and renames it over the real one, while Read accepts only
 * an object with a non-empty user id and refresh token.
 */
#include "platform/cloud/CredentialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/OutsideJson.h"
#include "engine/core/Log.h"

namespace platform::cloud {
namespace {

// Takes the reason from errno, so it must run before another system call can overwrite it; Write
// builds its error ahead of the unlink for that reason.
engine::Error IoError(const std::filesystem::path& path, const std::string& what) {
    return engine::Fail(engine::ErrorKind::Io, "credential file " + path.string() + ": " + what + ": " + std::strerror(errno));
}

}  // namespace

engine::Result<AuthUser> CredentialFile::Read() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return engine::Fail(engine::ErrorKind::NotFound, "no signed-in user is kept");
    std::ifstream in(path_, std::ios::binary);
    if (!in) return IoError(path_, "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // Text that does not parse becomes a null value, which fails the object check below, so broken
    // JSON and a wrong shape both end as Invalid.
    nlohmann::json json = engine::OutsideJson::Parse(text.str()).ValueOr(nlohmann::json());
    if (!json.is_object() || !json.contains("uid") || !json["uid"].is_string() || !json.contains("refreshToken") ||
        !json["refreshToken"].is_string())
        return engine::Fail(engine::ErrorKind::Invalid, "credential file " + path_.string() + " does not hold a user");
    AuthUser user;
    user.uid = json["uid"].get<std::string>();
    user.refreshToken = json["refreshToken"].get<std::string>();
    // The profile fields may be absent and then stay empty. The ID token is left empty too, so it
    // has to be fetched before use.
    user.providerId = json.value("providerId", std::string());
    user.displayName = json.value("displayName", std::string());
    user.email = json.value("email", std::string());
    user.photoUrl = json.value("photoUrl", std::string());
    if (user.uid.empty() || user.refreshToken.empty())
        return engine::Fail(engine::ErrorKind::Invalid, "credential file " + path_.string() + " does not hold a user");
    engine::Logger::RegisterSecret(user.refreshToken);
    return user;
}

engine::Result<void> CredentialFile::Write(const AuthUser& user) const {
    const std::filesystem::path folder = path_.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return engine::Fail(engine::ErrorKind::Io, "credential folder " + folder.string() + ": " + ec.message());
    ::chmod(folder.c_str(), 0700);

    const nlohmann::json json = {{"uid", user.uid},           {"providerId", user.providerId},
                                 {"displayName", user.displayName}, {"email", user.email},
                                 {"photoUrl", user.photoUrl}, {"refreshToken", user.refreshToken}};
    const std::string text = json.dump();
    // A sibling in the same folder keeps the rename within one file system, where it replaces the
    // target in a single step.
    const std::filesystem::path temp = path_.string() + ".new";
    // Made with 0600 from the start: a file chmod-ed after writing would be readable meanwhile.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return IoError(temp, "cannot be made");
    // The mode passed to open counts only when the file is created; one left by an interrupted
    // write keeps its old mode until this call.
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t written = 0;
    // A write may take only part of the text: if 200 of 300 bytes go out, the next pass starts at
    // offset 200 with 100 left. An interrupted call is repeated, and a result of zero counts as
    // failure so the loop cannot spin.
    while (ok && written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a power cut could leave the final name on a file whose
    // contents never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    // The rename is tried only after every earlier step succeeded, so a failure leaves the
    // previous credential file untouched.
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        engine::Error error = IoError(path_, "cannot be written");
        ::unlink(temp.c_str());
        return error;
    }
    return engine::Ok();
}

engine::Result<void> CredentialFile::Remove() const {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so repeating the removal succeeds.
    std::filesystem::remove(path_, ec);
    if (ec) return engine::Fail(engine::ErrorKind::Io, "credential file " + path_.string() + ": " + ec.message());
    return engine::Ok();
}

}  // namespace platform::cloud
