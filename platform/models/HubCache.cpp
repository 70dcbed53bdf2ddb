/*
 * Maps repositories, revisions and files to paths in the cache folder, and reads or updates what
 * lies there. A lookup runs from a revision through its refs file to a commit, then to that
 * commit's snapshot folder, whose entries lead to blobs named by etag. Link builds the same chain
 * the other way round: the blob must already be in place, then comes the snapshot entry, and the
 * ref last. The object holds nothing but the root path, so each call sees the disk as it is at
 * that moment. Lookups and listings treat unreadable folders as empty instead of reporting an
 * error.
 */
#include "platform/models/HubCache.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace platform::models {

namespace fs = std::filesystem;

namespace {

// The cast matters: isalnum is undefined for a negative char, which bytes above 0x7f can be.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A "/"-separated path whose every segment is a plain name: never absolute, never "." or "..",
// never a backslash or a control character, so joined to a folder it stays inside it.
std::string CheckPath(const std::string& path, const char* what) {
    if (path.empty()) return std::string(what) + " is empty";
    if (path.size() > 1024) return std::string(what) + " is longer than 1024 characters";
    if (path.front() == '/') return std::string(what) + " \"" + path + "\" starts with \"/\"";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return std::string(what) + " \"" + path + "\" holds a control character or a backslash";
    std::stringstream segments(path);
    std::string segment;
    // An empty segment is how "a//b" shows up here.
    while (std::getline(segments, segment, '/'))
        if (segment.empty() || segment == "." || segment == "..")
            return std::string(what) + " \"" + path + "\" has an empty, \".\" or \"..\" part";
    // getline yields no empty segment after a final "/", so "a/" passes the loop and needs its own
    // test.
    if (path.back() == '/') return std::string(what) + " \"" + path + "\" ends with \"/\"";
    return {};
}

// A missing file and an empty one both give an empty string. Trailing white space goes because a
// line end after a hash would make it 41 characters long and fail IsCommitHash.
std::string ReadSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// "models--owner--name" back to "owner/name".
std::optional<std::string> RepoFromFolder(const std::string& folder) {
    const std::string prefix = "models--";
    if (!folder.starts_with(prefix)) return std::nullopt;
    std::string rest = folder.substr(prefix.size());
    // Only the first "--" is the separator; a folder without a second one, such as "models--name",
    // gives a repository without an owner.
    const size_t split = rest.find("--");
    if (split != std::string::npos) rest.replace(split, 2, "/");
    return rest;
}

}  // namespace

std::string HubCache::CheckRepo(const std::string& repo) {
    // As the hub names repositories: "name" or "owner/name", letters, digits, "_", "-" and ".",
    // starting and ending with a letter, digit or "_", never "--" or "..".
    const std::string quoted = "repository \"" + repo + "\"";
    if (repo.empty()) return "the repository name is empty";
    if (repo.size() > 96) return quoted + " is longer than 96 characters";
    // RepoFolder writes "/" as "--", so a name holding "--" itself could not be told apart when
    // RepoFromFolder reads the folder back.
    if (repo.find("--") != std::string::npos || repo.find("..") != std::string::npos)
        return quoted + " holds \"--\" or \"..\"";
    // Counts parts, not separators: "owner/name" ends at 2 and "a/b/c" at 3, which is refused
    // below.
    int slashes = 0;
    std::stringstream parts(repo);
    std::string part;
    while (std::getline(parts, part, '/')) {
        ++slashes;
        if (part.empty() || !WordChar(part.front()) || !WordChar(part.back()))
            return quoted + " is not of the form owner/name";
        for (char c : part)
            if (!WordChar(c) && c != '-' && c != '.') return quoted + " holds the character '" + std::string(1, c) + "'";
    }
    // "owner/" counts as one part, since getline drops the empty end, so the last character is
    // tested as well.
    if (slashes > 2 || repo.back() == '/') return quoted + " is not of the form owner/name";
    return {};
}

std::string HubCache::CheckFile(const std::string& file) { return CheckPath(file, "file path"); }

std::string HubCache::CheckRevision(const std::string& revision) { return CheckPath(revision, "revision"); }

// Exactly 40 lower-case hex digits; a shorter or upper-case hash is treated as a branch or tag
// name and looked up under refs.
bool HubCache::IsCommitHash(const std::string& revision) {
    return revision.size() == 40 && std::all_of(revision.begin(), revision.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

fs::path HubCache::RepoFolder(const std::string& repo) const {
    std::string folder = "models--" + repo;
    // Replacing one "/" is enough for names that pass CheckRepo, which allows two parts at most.
    if (const size_t slash = folder.find('/'); slash != std::string::npos) folder.replace(slash, 1, "--");
    return root_ / folder;
}

fs::path HubCache::Blob(const std::string& repo, const std::string& etag) const {
    return RepoFolder(repo) / "blobs" / etag;
}

fs::path HubCache::Snapshot(const std::string& repo, const std::string& commit, const std::string& file) const {
    return RepoFolder(repo) / "snapshots" / commit / fs::path(file);
}

fs::path HubCache::Lock(const std::string& repo, const std::string& etag) const {
    // Locks sit outside the repository folders, under the same "models--" folder name, so List
    // does not meet them among the blobs.
    return root_ / ".locks" / RepoFolder(repo).filename() / (etag + ".lock");
}

// A full hash needs no refs file and is returned without touching the disk, so a result does not
// prove that a snapshot of it exists. Otherwise the content of the refs file must itself be a full
// hash; a missing, empty or damaged file gives nullopt.
std::optional<std::string> HubCache::Commit(const std::string& repo, const std::string& revision) const {
    if (IsCommitHash(revision)) return revision;
    std::string commit = ReadSmallFile(RepoFolder(repo) / "refs" / fs::path(revision));
    if (!IsCommitHash(commit)) return std::nullopt;
    return commit;
}

std::optional<fs::path> HubCache::Find(const FileRef& ref) const {
    // The checks come before any path is built, because a ".." joined to the root would lead out
    // of the cache.
    if (!CheckRepo(ref.repo).empty() || !CheckFile(ref.file).empty() || !CheckRevision(ref.revision).empty())
        return std::nullopt;
    const auto commit = Commit(ref.repo, ref.revision);
    if (!commit) return std::nullopt;
    const fs::path snapshot = Snapshot(ref.repo, *commit, ref.file);
    std::error_code error;
    // is_regular_file follows the symlink: a link whose blob is gone is not a cached file.
    if (!fs::is_regular_file(snapshot, error)) return std::nullopt;
    return snapshot;
}

std::vector<std::string> HubCache::SnapshotFiles(const std::string& repo, const std::string& revision) const {
    std::vector<std::string> files;
    const auto commit = Commit(repo, revision);
    if (!commit) return files;
    const fs::path base = RepoFolder(repo) / "snapshots" / *commit;
    std::error_code error;
    // A missing snapshot folder sets error at once and leaves the list empty; an error later on
    // ends the walk with the files found so far.
    for (fs::recursive_directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error, so a link with no blob behind it skips one entry and
        // does not end the walk.
        std::error_code fileError;
        if (fs::is_regular_file(it->path(), fileError)) files.push_back(it->path().lexically_relative(base).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

engine::Result<fs::path> HubCache::Link(const FileRef& ref, const std::string& commit, const std::string& etag) const {
    const fs::path blob = Blob(ref.repo, etag);
    const fs::path snapshot = Snapshot(ref.repo, commit, ref.file);
    std::error_code error;
    fs::create_directories(snapshot.parent_path(), error);
    if (error)
        return engine::Fail(engine::ErrorKind::Io, "cannot make the folder " + snapshot.parent_path().string() + ": " +
                                                       error.message());
    // create_symlink fails when the name exists, so an entry from an earlier download has to go
    // first. The error of this call is not looked at, since the next call sets it anew.
    fs::remove(snapshot, error);
    // The link counts upward from its own folder: for "en/voice.onnx" it reads
    // "../../../blobs/<etag>", past "en", the commit and "snapshots". Being relative, it still
    // works when the whole cache is moved.
    fs::create_symlink(blob.lexically_relative(snapshot.parent_path()), snapshot, error);
    if (error) {
        // A file system without symlinks gets a copy, as the hub's own client makes there.
        error.clear();
        fs::copy_file(blob, snapshot, fs::copy_options::overwrite_existing, error);
        if (error)
            return engine::Fail(engine::ErrorKind::Io, "cannot place " + snapshot.string() + ": " + error.message());
    }
    // Done after the snapshot entry is in place, so a failure above leaves the revision pointing
    // at its former commit.
    if (ref.revision != commit) {
        const fs::path refFile = RepoFolder(ref.repo) / "refs" / fs::path(ref.revision);
        // A revision may hold "/", as in "feature/x", and then needs folders below refs.
        fs::create_directories(refFile.parent_path(), error);
        // Written beside the target and renamed over it, so a failed write leaves the old ref
        // whole. The inner block closes the stream before the rename.
        const fs::path temporary = refFile.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << commit;
            if (!out.flush())
                return engine::Fail(engine::ErrorKind::Io, "cannot write " + refFile.string());
        }
        fs::rename(temporary, refFile, error);
        if (error) return engine::Fail(engine::ErrorKind::Io, "cannot write " + refFile.string() + ": " + error.message());
    }
    return snapshot;
}

std::vector<CachedRepo> HubCache::List() const {
    std::vector<CachedRepo> repos;
    std::error_code error;
    for (fs::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const auto name = RepoFromFolder(it->path().filename().string());
        // Passes over .locks and other entries without the "models--" prefix, and plain files.
        if (!name || !it->is_directory()) continue;
        CachedRepo repo;
        repo.repo = *name;
        const fs::path refs = it->path() / "refs";
        // Shared by the walks below; each new iterator sets it afresh, so a repository without
        // refs still has its snapshots and blobs read.
        std::error_code walk;
        for (fs::recursive_directory_iterator r(refs, walk), rend; !walk && r != rend; r.increment(walk))
            if (r->is_regular_file()) repo.revisions.push_back(r->path().lexically_relative(refs).generic_string());
        std::sort(repo.revisions.begin(), repo.revisions.end());
        // Newest snapshot first, so a file present in several keeps the size it has now.
        std::vector<fs::directory_entry> snapshots;
        for (fs::directory_iterator s(it->path() / "snapshots", walk), send; !walk && s != send; s.increment(walk))
            if (s->is_directory()) snapshots.push_back(*s);
        std::sort(snapshots.begin(), snapshots.end(), [](const auto& a, const auto& b) {
            std::error_code e;
            // A folder whose time cannot be read gets the earliest time there is and so sorts
            // last.
            return fs::last_write_time(a.path(), e) > fs::last_write_time(b.path(), e);
        });
        std::map<std::string, std::uint64_t> files;
        for (const auto& snapshot : snapshots) {
            for (fs::recursive_directory_iterator f(snapshot.path(), walk), fend; !walk && f != fend; f.increment(walk)) {
                std::error_code e;
                if (!fs::is_regular_file(f->path(), e)) continue;
                const std::string path = f->path().lexically_relative(snapshot.path()).generic_string();
                // The first size seen stays, which is the newest because of the sort above.
                // file_size follows the link and so gives the blob's size.
                if (!files.contains(path)) files[path] = fs::file_size(f->path(), e);
            }
            walk.clear();
        }
        for (const auto& [path, size] : files) repo.files.push_back({path, size});
        // Summed over blobs and not snapshots: a 5 MB blob linked from two snapshots adds 5 MB,
        // not 10.
        for (fs::directory_iterator b(it->path() / "blobs", walk), bend; !walk && b != bend; b.increment(walk)) {
            std::error_code e;
            if (b->is_regular_file(e)) repo.bytes += b->file_size(e);
        }
        repos.push_back(std::move(repo));
    }
    std::sort(repos.begin(), repos.end(), [](const auto& a, const auto& b) { return a.repo < b.repo; });
    return repos;
}

}  // namespace platform::models
