/*
 * Brings one file of a model repository into the local hub cache and returns its path, or lists a
 * repository's files. For a fetch, Run checks the names, tries the cache, asks the hub for
 * metadata, downloads the blob if it is absent and links it into the snapshot. Download holds the
 * blob's lock while Transfer appends to an ".incomplete" file and Verify checks and renames it.
 * Error kinds steer the flow: Unavailable allows a resume or, at the metadata step, the cached
 * copy, while other kinds end the call. Cancelling works through the progress callback's return
 * value.
 */
#include "platform/models/ModelHub.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "platform/models/HubCache.h"
#include "platform/models/HubHttp.h"

namespace platform::models {

namespace fs = std::filesystem;
using engine::ErrorKind;
using engine::Fail;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMaxRedirects = 10;
// A download that breaks off is picked up where it stopped this many times within one Fetch.
constexpr int kMaxResumes = 3;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
const char* const kUserAgent = "User-Agent: companion-house/0.1 (hub cache compatible)";

// What the resolve endpoint says about a file.
struct FileMetadata {
    std::string commit;
    std::string etag;                   // the blob's name: sha256 for large (LFS) files
    std::optional<std::uint64_t> size;  // the published size
    std::string downloadUrl;            // the resolve URL itself, or where it redirects
};

// The weak mark goes first, since it stands outside the quotes: W/"abc" becomes "abc" in quotes,
// then abc. Text without a matching pair of quotes is left as it is.
std::string NormalizeEtag(std::string etag) {
    if (etag.starts_with("W/")) etag.erase(0, 2);
    if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') etag = etag.substr(1, etag.size() - 2);
    return etag;
}

// Lower case only, matching the digits FileSha256 writes, because Verify compares the two as plain
// text. An etag of another form, such as a 40-digit one, is not checked by hash.
bool IsSha256(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// A blob name is a plain file name: the etag comes from the network and names a file.
bool SafeBlobName(const std::string& etag) {
    // Dots and slashes are refused, so the name cannot leave the blobs folder, nor can it equal
    // another blob's ".incomplete" file.
    return !etag.empty() && etag.size() <= 128 && std::all_of(etag.begin(), etag.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

std::optional<std::uint64_t> ParseSize(const std::string& text) {
    // The digits are checked first because stoull would accept leading spaces and a minus sign. A
    // number too large for 64 bits makes it throw, which also ends as "size not known".
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    try {
        return std::stoull(text);
    } catch (...) {
        return std::nullopt;
    }
}

// Gives lower-case hex, or an empty string when the file cannot be opened. Empty never equals a
// 64-digit etag, so Verify treats such a file as damaged.
std::string FileSha256(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last block is usually short and sets the stream's fail state, yet its bytes count,
        // so gcount decides here and not the stream's state.
        if (in.gcount() > 0) EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xa7 gives "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// A missing or unreadable file counts as 0 bytes, which makes Download begin from the start.
std::uint64_t SizeOnDisk(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Bytes per second over the last couple of seconds, so a stall shows at once and a resumed
// download does not count the bytes it already had.
class SpeedMeter {
public:
    // Takes the bytes gained since the oldest sample kept. With samples of 0 MB at 0 s, 5 MB at 1
    // s and 11 MB at 2.5 s, the first is dropped as too old and the speed is 6 MB over 1.5 s, or 4
    // MB/s. At least two samples stay, so reports more than two seconds apart still give a figure.
    double Add(std::uint64_t done) {
        const auto now = Clock::now();
        samples_.emplace_back(now, done);
        while (samples_.size() > 2 && now - samples_.front().first > std::chrono::seconds(2)) samples_.pop_front();
        const auto& [then, before] = samples_.front();
        const double seconds = std::chrono::duration<double>(now - then).count();
        // Keeps the last speed when the span is too short to divide by, as on the first call, or
        // when the count went back because a server sent the file from its beginning. Without the
        // second test the unsigned subtraction would wrap to a huge number.
        if (seconds <= 0.05 || done < before) return last_;
        last_ = static_cast<double>(done - before) / seconds;
        return last_;
    }

private:
    std::deque<std::pair<Clock::time_point, std::uint64_t>> samples_;
    double last_ = 0;
};

// Holds the hub client's own lock file for one blob (flock, as its file lock takes it), so two
// programs, or two threads of this one, never write the same partial blob.
class BlobLock {
public:
    ~BlobLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    // Waits for the lock, asking `stillWanted` now and then; an error text on failure.
    std::optional<engine::Error> Take(const fs::path& path, const std::function<bool()>& stillWanted) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        // flock belongs to the opened file, so two threads that each open it exclude one another
        // as two programs do. O_CLOEXEC keeps a child program from inheriting the descriptor and
        // with it the lock. A folder that could not be made shows up here as a failed open.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return Fail(ErrorKind::Io, "cannot open the lock file " + path.string());
        // Tried without blocking and repeated every 50 ms, because a blocking flock would leave no
        // chance to ask stillWanted. A failed attempt leaves the descriptor open for the
        // destructor to close.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return Fail(ErrorKind::Io, "cannot lock " + path.string());
            if (!stillWanted()) return Fail(ErrorKind::Cancelled, "the download was cancelled");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

private:
    int fd_ = -1;
};

class Fetcher {
public:
    Fetcher(const HubSettings& settings, const FileRef& ref, const ModelHub::ProgressCallback& progress)
        : settings_(settings), cache_(settings.cache), ref_(ref), progress_(progress),
          hubOrigin_(Origin(settings.endpoint)) {
        // A token on plain http to another machine could be read on the way: it stays home.
        sendToken_ = !settings.token.empty() && TokenMayGoTo(hubOrigin_);
        if (!settings.token.empty() && !sendToken_)
            engine::LogWarning("HF_TOKEN is not sent to " + settings.endpoint + ": the model hub is not on https");
    }

    // The names are checked before anything else because they become parts of paths and URLs.
    // Offline mode is settled next, so that no request is made in it, whatever the revision.
    engine::Result<fs::path> Run() {
        if (auto invalid = Check(); !invalid.empty()) return Fail(ErrorKind::Invalid, invalid);
        const auto cached = cache_.Find(ref_);
        if (settings_.offline) {
            if (cached) return *cached;
            return Fail(ErrorKind::Unavailable, "HF_HUB_OFFLINE is set and " + ref_.Describe() +
                                                    " is not in the model cache (" + settings_.cache.string() +
                                                    "): unset HF_HUB_OFFLINE to download it");
        }
        // A file of a fixed commit never changes: no need to ask the hub.
        if (cached && HubCache::IsCommitHash(ref_.revision)) return *cached;

        auto metadata = Metadata();
        if (!metadata.ok()) {
            // Covers a hub that cannot be reached and answers such as HTTP 503. Not found, refused
            // or cancelled are passed on even with a cached copy, since they are real answers to
            // the question asked.
            if (metadata.error().kind == ErrorKind::Unavailable && cached) {
                engine::LogWarning(metadata.error().text + "; using the cached " + ref_.Describe());
                return *cached;
            }
            return metadata.error();
        }
        const fs::path blob = cache_.Blob(ref_.repo, metadata->etag);
        std::error_code error;
        // Blobs are named by etag, so one that another revision already brought in is used again
        // and just linked below.
        if (!fs::is_regular_file(blob, error)) {
            if (auto downloaded = Download(*metadata, blob); !downloaded.ok()) return downloaded.error();
        }
        // Forced past the throttle so the display ends on the full size. The answer is ignored: a
        // cancel at this point does not throw away a finished file.
        Report(SizeOnDisk(blob), SizeOnDisk(blob), true);
        return cache_.Link(ref_, metadata->commit, metadata->etag);
    }

private:
    std::string Check() const {
        for (const auto& problem :
             {HubCache::CheckRepo(ref_.repo), HubCache::CheckFile(ref_.file), HubCache::CheckRevision(ref_.revision)})
            if (!problem.empty()) return "cannot fetch " + ref_.Describe() + ": " + problem;
        return {};
    }

    std::vector<std::string> Headers(const std::string& url) const {
        // "identity" asks for the bytes as stored. A compressed body would upset the resume
        // offset, the size check and the hash, which all count the file's own bytes.
        std::vector<std::string> headers = {kUserAgent, "Accept-Encoding: identity"};
        // The token is for the hub alone: never for the storage host a large file redirects to.
        if (sendToken_ && Origin(url) == hubOrigin_) headers.push_back("Authorization: Bearer " + settings_.token);
        return headers;
    }

    bool Report(std::uint64_t done, std::uint64_t total, bool force = false) {
        const auto now = Clock::now();
        const double speed = speed_.Add(done);
        if (!progress_) return true;
        // Between two reports the last known answer is returned. cancelled_ stays set once the
        // callback has said no, so a cancel is not forgotten on a throttled call. The speed is
        // sampled above even when nothing is shown.
        if (!force && now - lastReport_ < kProgressInterval) return !cancelled_;
        lastReport_ = now;
        if (!progress_(Progress{done, total, speed})) cancelled_ = true;
        return !cancelled_;
    }

    engine::Error Cancelled() const { return Fail(ErrorKind::Cancelled, "the download of " + ref_.Describe() + " was cancelled"); }

    engine::Error HttpError(const HubResponse& response) const {
        // The hub's own code is looked at before the plain 404, since a missing revision may come
        // with that status and would otherwise be reported as a missing file. A 401 without a code
        // is taken as an unknown repository; with another code it goes on to the refusal below.
        const std::string code = response.Header("X-Error-Code");
        const std::string where = " on " + settings_.endpoint;
        if (code == "RepoNotFound" || (response.status == 401 && code.empty()))
            return Fail(ErrorKind::NotFound, "model repository \"" + ref_.repo + "\" not found" + where +
                                                 " (a private or gated repository needs HF_TOKEN)");
        if (code == "RevisionNotFound")
            return Fail(ErrorKind::NotFound, "revision \"" + ref_.revision + "\" of \"" + ref_.repo + "\" not found" + where);
        if (response.status == 404)
            return Fail(ErrorKind::NotFound, "file \"" + ref_.file + "\" not found in model repository \"" + ref_.repo +
                                                 "\" at revision \"" + ref_.revision + "\"" + where);
        if (response.status == 401 || response.status == 403 || code == "GatedRepo")
            return Fail(ErrorKind::Refused, "the model hub refused " + ref_.Describe() + " (HTTP " +
                                                std::to_string(response.status) +
                                                "): the repository may be gated (accept its terms on the hub and set HF_TOKEN) or not served there");
        if (response.status == 416)
            return Fail(ErrorKind::Invalid, "the model hub could not resume " + ref_.Describe() + " (HTTP 416)");
        // What is left, such as 429 or 500, may pass with time. Unavailable is the kind that lets
        // Run use a cached copy and Download try again.
        return Fail(ErrorKind::Unavailable, "the model hub answered HTTP " + std::to_string(response.status) + " for " +
                                                ref_.Describe() + where);
    }

    engine::Result<FileMetadata> Metadata() {
        std::string url = settings_.endpoint + "/" + ref_.repo + "/resolve/" + EncodeComponent(ref_.revision) + "/" +
                          EncodePath(ref_.file);
        HubResponse response;
        for (int hop = 0;; ++hop) {
            HubRequest request;
            request.method = "HEAD";
            request.url = url;
            // Built anew for each hop, because whether the token may go along depends on that
            // hop's URL.
            request.headers = Headers(url);
            request.timeoutSeconds = settings_.metadataTimeoutSeconds;
            // There are no bytes to count yet; the call is there so that a cancel is noticed while
            // the hub is slow to answer.
            request.onProgress = [this](std::uint64_t) { return Report(0, 0); };
            response = Perform(request);
            if (response.outcome == HubResponse::Outcome::Cancelled) return Cancelled();
            if (response.outcome != HubResponse::Outcome::Answered)
                return Fail(ErrorKind::Unavailable, "cannot reach the model hub at " + settings_.endpoint + ": " + response.error);
            const std::string location = response.Header("Location");
            const bool redirect = response.status >= 300 && response.status < 400 && !location.empty();
            // Only a move within the hub (a renamed repository) is followed here; a redirect to the
            // storage host is where the bytes will come from.
            if (!redirect) break;
            const std::string next = ResolveLocation(url, location);
            // Leaving the loop here keeps the redirect answer itself, whose headers describe the
            // file and whose Location becomes the download URL below.
            if (Origin(next) != Origin(url) || hop >= kMaxRedirects) break;
            url = next;
        }
        if (response.status >= 400) return HttpError(response);
        FileMetadata metadata;
        metadata.commit = response.Header("X-Repo-Commit");
        // The linked etag comes first: for a large file it names the content, while the plain ETag
        // may belong to the answer or pointer.
        metadata.etag = NormalizeEtag(response.Header("X-Linked-Etag"));
        if (metadata.etag.empty()) metadata.etag = NormalizeEtag(response.Header("ETag"));
        metadata.size = ParseSize(response.Header("X-Linked-Size"));
        // On a redirect, Content-Length is the length of the redirect's own body, so it is not
        // taken for the file's size. The size then stays unknown and the checks that need it are
        // skipped.
        if (!metadata.size && !(response.status >= 300 && response.status < 400))
            metadata.size = ParseSize(response.Header("Content-Length"));
        const std::string location = response.Header("Location");
        metadata.downloadUrl = response.status >= 300 && response.status < 400 && !location.empty()
                                   ? ResolveLocation(url, location)
                                   : url;
        // Both values go on to name things in the cache, so an answer from a server that is no
        // model hub has to stop here, before a file is written.
        if (!HubCache::IsCommitHash(metadata.commit) || !SafeBlobName(metadata.etag))
            return Fail(ErrorKind::Invalid, "the answer for " + ref_.Describe() + " from " + settings_.endpoint +
                                                " has no usable X-Repo-Commit or ETag: is HF_ENDPOINT a model hub?");
        return metadata;
    }

    engine::Result<void> Download(const FileMetadata& metadata, const fs::path& blob) {
        // Lives to the end of the method, so the lock covers the transfers, the check and the
        // rename. Released earlier, another program could append to the partial file while it is
        // being hashed.
        BlobLock lock;
        if (auto failed = lock.Take(cache_.Lock(ref_.repo, metadata.etag), [this] { return Report(0, 0); })) {
            if (failed->kind == ErrorKind::Cancelled) return Cancelled();
            return *failed;
        }
        std::error_code error;
        // Another program may have finished it while this one waited for the lock.
        if (fs::is_regular_file(blob, error)) return engine::Ok();
        fs::create_directories(blob.parent_path(), error);
        if (error) return Fail(ErrorKind::Io, "cannot make the folder " + blob.parent_path().string() + ": " + error.message());
        const fs::path partial = blob.string() + ".incomplete";
        const std::uint64_t total = metadata.size.value_or(0);

        for (int attempt = 0;; ++attempt) {
            std::uint64_t offset = SizeOnDisk(partial);
            // A partial file longer than the published size cannot be a beginning of this file, so
            // it is dropped. One of 400 bytes out of 1000 is kept and the transfer asks for the
            // rest from byte 400.
            if (metadata.size && offset > total) {
                fs::remove(partial, error);
                offset = 0;
            }
            // A partial file already complete goes straight to Verify, as there is nothing left to
            // ask for. An empty file (total 0) still goes through Transfer, which creates the file
            // that Verify renames.
            if (metadata.size && offset == total && total > 0) break;
            auto transfer = Transfer(metadata, partial, offset);
            if (transfer.ok()) break;
            // Trying again is worthwhile only if this attempt added bytes; otherwise a dead
            // connection would be tried over and over. Attempts are numbered 0, 1 and 2, so at
            // most three transfers run.
            const bool grew = SizeOnDisk(partial) > offset;
            if (transfer.error().kind != ErrorKind::Unavailable || !grew || attempt + 1 >= kMaxResumes)
                return transfer.error();
            engine::LogWarning(transfer.error().text + "; resuming");
        }
        return Verify(metadata, partial, blob);
    }

    // One GET of the rest of the file (from `offset`), following redirects, appended to `partial`.
    engine::Result<void> Transfer(const FileMetadata& metadata, const fs::path& partial, std::uint64_t offset) {
        const std::uint64_t total = metadata.size.value_or(0);
        std::string url = metadata.downloadUrl;
        for (int hop = 0; hop <= kMaxRedirects; ++hop) {
            // Append mode keeps the bytes already there, while "wb" starts an empty file.
            // Reopening on each hop does no harm, because the body of a redirect is not written
            // and offset therefore still holds.
            std::FILE* out = std::fopen(partial.c_str(), offset > 0 ? "ab" : "wb");
            if (!out) return Fail(ErrorKind::Io, "cannot write " + partial.string());
            std::uint64_t start = offset;
            bool began = false;
            HubRequest request;
            request.url = url;
            request.headers = Headers(url);
            if (offset > 0) request.headers.push_back("Range: bytes=" + std::to_string(offset) + "-");
            // The transfer as a whole gets no time limit, since a large model may rightly take
            // hours. The limits are on connecting and on silence.
            request.connectTimeoutSeconds = settings_.downloadTimeoutSeconds;
            request.stallSeconds = settings_.downloadTimeoutSeconds;
            request.onBody = [&](long status, std::string_view bytes) {
                if (status >= 300) return true;  // an error page is not the file
                // Checked on the first block only, while nothing has been written through this
                // handle. Truncating later would throw away new bytes.
                if (!began) {
                    began = true;
                    // A server that ignores the range sends the whole file again.
                    if (status == 200 && start > 0) {
                        if (::ftruncate(fileno(out), 0) != 0) return false;
                        std::rewind(out);
                        // Progress counts from start: after resuming at 400, 100 received bytes
                        // show as 500, but when the whole file is sent again they show as 100.
                        start = 0;
                    }
                }
                return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
            };
            request.onProgress = [&](std::uint64_t received) { return Report(start + received, total); };
            Report(offset, total, true);
            const HubResponse response = Perform(request);
            // Closed before the outcome is judged: buffered bytes may meet a full disk only now,
            // and the size on disk read below must include them.
            const bool flushed = std::fclose(out) == 0;
            // A cancel comes before the other outcomes, since stopping may look like a failure
            // too. The partial file stays, so a later Fetch can go on from it.
            if (response.outcome == HubResponse::Outcome::Cancelled || cancelled_) return Cancelled();
            if (response.outcome == HubResponse::Outcome::WriteFailed || !flushed)
                return Fail(ErrorKind::Io, "cannot write " + partial.string() + " (is the disk full?)");
            if (response.outcome == HubResponse::Outcome::Failed)
                return Fail(ErrorKind::Unavailable, "the download of " + ref_.Describe() + " broke off at " +
                                                        std::to_string(SizeOnDisk(partial)) + " of " +
                                                        std::to_string(total) + " bytes: " + response.error);
            const std::string location = response.Header("Location");
            if (response.status >= 300 && response.status < 400 && !location.empty()) {
                url = ResolveLocation(url, location);
                continue;
            }
            if (response.status == 416 && offset > 0) {
                // The partial file is not a beginning of this file: start over.
                std::error_code error;
                fs::remove(partial, error);
                return Fail(ErrorKind::Unavailable, "the download of " + ref_.Describe() + " could not resume");
            }
            if (response.status >= 400) return HttpError(response);
            // For offset 400 the range must begin "bytes 400-"; the dash keeps "bytes 4000-" from
            // matching. Bytes from another place would not join up with those already in the file.
            if (response.status == 206 && !response.Header("Content-Range").starts_with("bytes " + std::to_string(offset) + "-"))
                return Fail(ErrorKind::Invalid, "the model hub resumed " + ref_.Describe() + " at the wrong place");
            return engine::Ok();
        }
        return Fail(ErrorKind::Unavailable, "too many redirects for " + ref_.Describe());
    }

    // The size is compared first because it costs nothing next to hashing a large file. Without a
    // sha256 etag it is the one check made, and without a size either, the file is accepted as it
    // came.
    engine::Result<void> Verify(const FileMetadata& metadata, const fs::path& partial, const fs::path& blob) {
        std::error_code error;
        const std::uint64_t size = SizeOnDisk(partial);
        if (metadata.size && size != *metadata.size) {
            fs::remove(partial, error);
            return Fail(ErrorKind::Invalid, ref_.Describe() + " arrived with " + std::to_string(size) +
                                                " bytes, not the " + std::to_string(*metadata.size) +
                                                " the hub publishes; the download was deleted");
        }
        if (IsSha256(metadata.etag)) {
            if (const std::string sha = FileSha256(partial); sha != metadata.etag) {
                // Deleted because it has the full length: the next Fetch would take it as
                // complete, skip the transfer and fail here again.
                fs::remove(partial, error);
                return Fail(ErrorKind::Invalid, ref_.Describe() + " arrived damaged: its sha256 is " + sha + ", the hub publishes " +
                                                    metadata.etag + "; the download was deleted");
            }
        }
        // The partial file lies in the same folder as the blob, so the rename is one step: other
        // programs see no blob or a whole one.
        fs::rename(partial, blob, error);
        if (error) return Fail(ErrorKind::Io, "cannot move " + partial.string() + " into place: " + error.message());
        return engine::Ok();
    }

    // A reference, like ref_ and progress_ below. That holds because Fetch builds and runs the
    // Fetcher in one expression; one kept longer would outlive its arguments.
    const HubSettings& settings_;
    HubCache cache_;
    const FileRef& ref_;
    const ModelHub::ProgressCallback& progress_;
    std::string hubOrigin_;
    bool sendToken_ = false;
    SpeedMeter speed_;
    Clock::time_point lastReport_{};
    bool cancelled_ = false;
};

}  // namespace

// The slashes are stripped here as well, for settings that did not come from FromEnvironment: URLs
// are made as endpoint + "/" + repo. The token is registered with the logger before a request can
// log anything.
ModelHub::ModelHub(HubSettings settings) : settings_(std::move(settings)) {
    while (!settings_.endpoint.empty() && settings_.endpoint.back() == '/') settings_.endpoint.pop_back();
    if (!settings_.token.empty()) engine::Logger::RegisterSecret(settings_.token);
}

std::optional<fs::path> ModelHub::Cached(const FileRef& ref) const { return HubCache(settings_.cache).Find(ref); }

// A new Fetcher for each call keeps the progress, speed and cancel state apart, so several threads
// may fetch at once. Those that want the same blob meet at its lock file.
engine::Result<fs::path> ModelHub::Fetch(const FileRef& ref, const ProgressCallback& progress) {
    return Fetcher(settings_, ref, progress).Run();
}

// Names are checked first, as in a fetch. The cache answers when offline or when the hub gives no
// answer; an HTTP error is reported as it is, even if the cache could have answered.
engine::Result<std::vector<std::string>> ModelHub::ListFiles(const std::string& repo, const std::string& revision) {
    for (const auto& problem : {HubCache::CheckRepo(repo), HubCache::CheckRevision(revision)})
        if (!problem.empty()) return Fail(ErrorKind::Invalid, "cannot list " + repo + ": " + problem);
    const HubCache cache(settings_.cache);
    auto fromCache = [&]() -> engine::Result<std::vector<std::string>> {
        auto files = cache.SnapshotFiles(repo, revision);
        // An empty list is taken as "not cached", so the caller gets an error and not a repository
        // that seems to have no files.
        if (files.empty())
            return Fail(ErrorKind::Unavailable, "the files of \"" + repo + "\" are not in the model cache (" +
                                                    settings_.cache.string() + ")" +
                                                    (settings_.offline ? " and HF_HUB_OFFLINE is set" : ""));
        return files;
    };
    if (settings_.offline) return fromCache();

    const std::string url = settings_.endpoint + "/api/models/" + repo + "/revision/" + EncodeComponent(revision);
    HubRequest request;
    request.url = url;
    request.headers = {kUserAgent};
    if (!settings_.token.empty() && TokenMayGoTo(Origin(url))) request.headers.push_back("Authorization: Bearer " + settings_.token);
    request.timeoutSeconds = settings_.metadataTimeoutSeconds;
    const HubResponse response = Perform(request);
    if (response.outcome != HubResponse::Outcome::Answered) {
        auto cached = fromCache();
        // When the cache has nothing either, the network error is reported, as it tells more about
        // what went wrong than the missing cache entry.
        if (cached.ok()) return cached;
        return Fail(ErrorKind::Unavailable, "cannot reach the model hub at " + settings_.endpoint + ": " + response.error);
    }
    if (response.status == 401 || response.status == 404)
        return Fail(ErrorKind::NotFound, "model repository \"" + repo + "\" (revision \"" + revision + "\") not found on " +
                                             settings_.endpoint);
    if (response.status == 403) return Fail(ErrorKind::Refused, "the model hub refused to list \"" + repo + "\" (HTTP 403)");
    if (response.status != 200)
        return Fail(ErrorKind::Unavailable, "the model hub answered HTTP " + std::to_string(response.status) +
                                                " when listing \"" + repo + "\"");
    // A body that does not parse becomes a null value, which fails the is_object test below and is
    // reported like a listing without files.
    const nlohmann::json json = engine::OutsideJson::Parse(response.body).ValueOr(nlohmann::json());
    // contains comes before the [] because reading a missing key from a const json object is
    // undefined. Entries without a text "rfilename" are passed over below.
    if (!json.is_object() || !json.contains("siblings") || !json["siblings"].is_array())
        return Fail(ErrorKind::Invalid, "the model hub's listing of \"" + repo + "\" has no file list");
    std::vector<std::string> files;
    for (const auto& sibling : json["siblings"])
        if (sibling.is_object() && sibling.contains("rfilename") && sibling["rfilename"].is_string())
            files.push_back(sibling["rfilename"].get<std::string>());
    // Sorted so that the result does not depend on the order in which the hub lists the files.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace platform::models
