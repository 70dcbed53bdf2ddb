/*
 * Works out where the program's per-user folders lie and creates them on a POSIX system. The
 * getters for data, cache and pictures each take the override first, then an environment variable,
 * then a place under the home folder, and pass the result to EnsureFolder, which only logs a
 * failure. PrepareDataDir is the strict counterpart: it makes the data folder itself and returns
 * the reason when that or a trial write fails. The override is the one piece of shared state; it
 * is copied out under its mutex, so no file system work runs while the lock is held.
 */
#include "engine/resources/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "companion-house";

struct Override {
    std::mutex mutex;
    std::optional<fs::path> dataDir;
};

// A function-local static is built at the first call, and the language makes that first call
// thread-safe, so the override is ready however early it is asked for.
Override& State() {
    static Override state;
    return state;
}

std::optional<fs::path> DataDirOverride() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.dataDir;
}

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value has its terminator as first character, so this test refuses it just like a
    // relative path.
    if (!value || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

fs::path Home() {
    if (auto home = AbsoluteEnv("HOME")) return *home;
    // Services started without a login environment have no HOME; the user database knows it.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // checked. The strings of the entry live in buffer, which is why the path is copied out before
    // returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    std::error_code ec;
    // The error_code form does not throw on failure; the path is then empty.
    fs::path here = fs::current_path(ec);
    LogError("Paths: no home folder (HOME is unset and the user has no entry); using " + here.string());
    return here;
}

// The desktop's own record of the pictures folder, a shell-style line such as
// XDG_PICTURES_DIR="$HOME/Bilder" in user-dirs.dirs.
std::optional<fs::path> UserDirsPictures(const fs::path& home) {
    const fs::path config = AbsoluteEnv("XDG_CONFIG_HOME").value_or(home / ".config");
    std::ifstream in(config / "user-dirs.dirs");
    const std::string prefix = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        // The match must start at the first column, so lines commented out with # are passed over.
        // The first line that matches decides the result.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The six characters dropped include the slash: joining a path with an absolute right-hand
        // side would discard home. With home /home/u, "$HOME/Bilder" gives /home/u/Bilder.
        if (value.compare(0, 6, "$HOME/") == 0) return home / value.substr(6);
        if (!value.empty() && value[0] == '/') return fs::path(value);
        // Other forms are not expanded; the caller falls back to its default.
        return std::nullopt;
    }
    return std::nullopt;
}

void EnsureFolder(const fs::path& folder, bool privateToUser) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    // An error here is not reported on its own, because the mkdir below then fails too and logs
    // the cause.
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    const mode_t mode = privateToUser ? 0700 : 0755;
    if (::mkdir(folder.c_str(), mode) != 0) {
        // EEXIST is also what mkdir gives when a plain file has the name, so only a real folder
        // counts as success.
        if (errno == EEXIST && fs::is_directory(folder, ec)) return;  // made by someone else meanwhile
        LogError("Paths: could not create the folder " + folder.string() + ": " + std::strerror(errno));
        return;
    }
    // The umask may only take bits away, but the mode asked for is meant exactly.
    ::chmod(folder.c_str(), mode);
}

}  // namespace

// The folder is made absolute now, so a later change of working directory does not move it.
// Normalising works on the text alone and follows no links: "saves/../alt" given in /w is stored
// as /w/alt. If the absolute path cannot be found, the folder is kept as given.
void Paths::SetDataDir(const std::filesystem::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataDir = (ec ? folder : absolute).lexically_normal();
}

void Paths::ClearDataDir() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataDir.reset();
}

bool Paths::HasDataDirOverride() { return DataDirOverride().has_value(); }

std::filesystem::path Paths::DataDirLocation() {
    if (auto given = DataDirOverride()) return *given;
    return AbsoluteEnv("XDG_DATA_HOME").value_or(Home() / ".local" / "share") / kAppFolder;
}

std::filesystem::path Paths::DataDir() {
    fs::path folder = DataDirLocation();
    EnsureFolder(folder, true);
    return folder;
}

Result<void> Paths::PrepareDataDir() {
    auto fail = [](std::string why) -> Result<void> { return Fail(ErrorKind::Io, std::move(why)); };
    const fs::path folder = DataDirLocation();
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return fail("is a file, not a folder");
    } else if (errno == ENOTDIR) {
        std::error_code ec;
        // ENOTDIR means that some parent is not a folder, and the walk upwards finds which one to
        // name. For /d/f/x/data with f a file, /d/f/x does not exist, so the walk goes on to /d/f
        // and reports it. It ends at the root, which has no relative part.
        for (fs::path part = folder.parent_path(); part.has_relative_path(); part = part.parent_path()) {
            if (fs::exists(part, ec) && !fs::is_directory(part, ec))
                return fail("cannot be created: " + part.string() + " is a file, not a folder");
        }
        return fail(std::string("cannot be created: ") + std::strerror(ENOTDIR));
    } else if (errno != ENOENT) {
        return fail(std::string("cannot be reached: ") + std::strerror(errno));
    } else {
        // Missing parents are made as well; a part of the path that is a file stops it here.
        std::error_code ec;
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
        if (ec) return fail("cannot be created: " + ec.message());
        // EEXIST is accepted because another process may have made the folder since the stat. If a
        // plain file took the name instead, the trial write below fails.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return fail(std::string("cannot be created: ") + std::strerror(errno));
        ::chmod(folder.c_str(), 0700);
    }
    // Permission bits do not tell the whole story (a read-only file system, a full disk, root
    // squash), so a real file is written and removed.
    std::string probe = (folder / ".write-test-XXXXXX").string();
    // mkstemp replaces the X characters inside probe with a unique name, so no existing file is
    // overwritten and the unlink below removes exactly the file made here.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return fail(std::string("cannot be written: ") + std::strerror(errno));
    const bool written = ::write(fd, "x", 1) == 1;
    // Saved at once, since close and unlink may set errno themselves.
    const int writeError = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return fail(std::string("cannot be written: ") + std::strerror(writeError));
    return Ok();
}

std::filesystem::path Paths::CacheDir() {
    fs::path folder;
    if (auto given = DataDirOverride()) {
        EnsureFolder(*given, true);  // so the data folder is private even when made through here
        folder = *given / "cache";
    } else {
        folder = AbsoluteEnv("XDG_CACHE_HOME").value_or(Home() / ".cache") / kAppFolder;
    }
    EnsureFolder(folder, true);
    return folder;
}

std::filesystem::path Paths::PicturesDir() {
    fs::path folder;
    if (auto given = DataDirOverride()) {
        EnsureFolder(*given, true);
        folder = *given / "pictures";
    } else if (auto fromEnv = AbsoluteEnv("XDG_PICTURES_DIR")) {
        // No application folder is appended here, unlike for data and cache: pictures go straight
        // into the user's own folder.
        folder = *fromEnv;
    } else {
        const fs::path home = Home();
        folder = UserDirsPictures(home).value_or(home / "Pictures");
    }
    // A pictures folder that has to be made gets mode 0755, not the private 0700 of the other
    // folders.
    EnsureFolder(folder, false);
    return folder;
}

std::filesystem::path Paths::ConfigFile() {
    return AbsoluteEnv("XDG_CONFIG_HOME").value_or(Home() / ".config") / kAppFolder / "config.json";
}

}  // namespace engine
