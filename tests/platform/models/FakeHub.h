#pragma once
// A model hub and its storage host on loopback, speaking the hub's wire form: the resolve
// endpoint answers small files itself and redirects large (LFS) ones to the storage host with
// X-Linked-Etag (their sha256), X-Linked-Size and X-Repo-Commit; the storage host honours
// Range; /api/models/<repo>/revision/<rev> lists the files. Tests switch faults on (a cut or a
// damaged body, a stall until released) and read what each host was sent.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/sha.h>

#include "platform/models/HubSettings.h"
#include "tests/support/LoopbackHttpServer.h"

namespace testing_support {

class FakeHub {
public:
    struct File {
        std::string body;
        bool lfs = false;
        std::string etag;  // the git object id of small files; the sha256 of LFS ones
    };
    static constexpr const char* kCommit = "0123456789abcdef0123456789abcdef01234567";

    FakeHub()
        : cdn_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { ServeCdn(seen, res); }),
          hub_([this](const LoopbackHttpServer::Seen& seen, httplib::Response& res) { ServeHub(seen, res); }) {}
    ~FakeHub() { Release(); }

    void Add(const std::string& repo, const std::string& path, std::string body, bool lfs) {
        File file{std::move(body), lfs, {}};
        file.etag = lfs ? Sha256(file.body) : Sha256(file.body).substr(0, 40);
        std::lock_guard lock(mutex_);
        repos_[repo][path] = std::move(file);
    }
    const File& Get(const std::string& repo, const std::string& path) const {
        std::lock_guard lock(mutex_);
        return repos_.at(repo).at(path);
    }

    // The next `times` storage answers stop after `bytes` bytes of their body and close the connection.
    void CutAfter(size_t bytes, int times = 1) {
        std::lock_guard lock(mutex_);
        cutBytes_ = bytes;
        cuts_ = times;
    }
    // Storage answers carry other bytes of the right length.
    void Damage(bool on = true) {
        std::lock_guard lock(mutex_);
        damaged_ = on;
    }
    // Storage answers send `bytes` bytes and then wait until Release() before sending the rest.
    void StallAfter(size_t bytes) {
        std::lock_guard lock(mutex_);
        stallBytes_ = bytes;
        stalled_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            stalled_ = false;
        }
        changed_.notify_all();
    }

    platform::models::HubSettings Settings(const std::filesystem::path& cache) const {
        platform::models::HubSettings settings;
        settings.endpoint = hub_.Url("");
        settings.cache = cache;
        return settings;
    }

    LoopbackHttpServer& hub() { return hub_; }
    LoopbackHttpServer& cdn() { return cdn_; }
    std::vector<LoopbackHttpServer::Seen> HubRequests(const std::string& method) const { return Of(hub_, method); }
    std::vector<LoopbackHttpServer::Seen> CdnRequests() const { return Of(cdn_, "GET"); }

    static std::string Sha256(const std::string& bytes) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char b : digest) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        return hex;
    }
    // Bytes that do not compress and do not repeat, so a piece in the wrong place shows.
    static std::string Bytes(size_t size, std::uint32_t seed = 1) {
        std::string bytes(size, '\0');
        for (auto& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<char>(seed >> 24);
        }
        return bytes;
    }

private:
    static std::vector<LoopbackHttpServer::Seen> Of(const LoopbackHttpServer& server, const std::string& method) {
        std::vector<LoopbackHttpServer::Seen> seen;
        for (auto& request : server.Requests())
            if (request.method == method) seen.push_back(request);
        return seen;
    }

    void ServeHub(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        const std::string api = "/api/models/";
        if (seen.path.starts_with(api)) {
            const std::string rest = seen.path.substr(api.size());
            const size_t at = rest.find("/revision/");
            const auto repo = repos_.find(rest.substr(0, at));
            if (at == std::string::npos || repo == repos_.end()) {
                res.status = 401;
                res.set_header("X-Error-Code", "RepoNotFound");
                return;
            }
            nlohmann::json siblings = nlohmann::json::array();
            for (const auto& [path, file] : repo->second) siblings.push_back({{"rfilename", path}});
            res.set_content(nlohmann::json{{"id", repo->first}, {"sha", kCommit}, {"siblings", siblings}}.dump(),
                            "application/json");
            return;
        }
        // /{owner}/{name}/resolve/{revision}/{path}
        const size_t resolve = seen.path.find("/resolve/");
        const auto repo = resolve == std::string::npos ? repos_.end() : repos_.find(seen.path.substr(1, resolve - 1));
        if (repo == repos_.end()) {
            res.status = 401;
            res.set_header("X-Error-Code", "RepoNotFound");
            res.set_content("Repository not found", "text/plain");
            return;
        }
        const std::string rest = seen.path.substr(resolve + 9);
        const size_t slash = rest.find('/');
        const std::string revision = rest.substr(0, slash);
        if (revision != "main" && revision != kCommit) {
            res.status = 404;
            res.set_header("X-Error-Code", "RevisionNotFound");
            return;
        }
        const auto file = repo->second.find(rest.substr(slash + 1));
        if (file == repo->second.end()) {
            res.status = 404;
            res.set_header("X-Error-Code", "EntryNotFound");
            res.set_content("Entry not found", "text/plain");
            return;
        }
        res.set_header("X-Repo-Commit", kCommit);
        if (!file->second.lfs) {
            res.set_header("ETag", "\"" + file->second.etag + "\"");
            res.set_content(file->second.body, "application/octet-stream");
            return;
        }
        res.status = 302;
        res.set_header("ETag", "W/\"not-the-blob-name\"");
        res.set_header("X-Linked-Etag", "\"" + file->second.etag + "\"");
        res.set_header("X-Linked-Size", std::to_string(file->second.body.size()));
        res.set_header("Location", cdn_.Url("/blobs/" + file->second.etag + "?signature=abc"));
        res.set_content("Found. Redirecting", "text/plain");
    }

    void ServeCdn(const LoopbackHttpServer::Seen& seen, httplib::Response& res) {
        std::string body;
        size_t limit = 0;
        bool cut = false, stall = false;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [name, files] : repos_)
                for (const auto& [path, file] : files)
                    if (seen.path == "/blobs/" + file.etag) body = file.body;
            if (body.empty()) {
                res.status = 404;
                return;
            }
            if (damaged_) std::reverse(body.begin(), body.end());
            if (cuts_ > 0) {
                --cuts_;
                cut = true;
                limit = cutBytes_;
            } else if (stalled_) {
                stall = true;
                limit = stallBytes_;
            }
        }
        const size_t size = body.size();
        // The library cuts the range the request asked for out of what the provider writes.
        res.set_content_provider(size, "application/octet-stream",
                                 [this, body = std::move(body), limit, cut, stall](size_t offset, size_t length,
                                                                                  httplib::DataSink& sink) {
                                     if (!cut && !stall) return sink.write(body.data() + offset, length);
                                     // `limit` bytes of this answer, wherever it starts.
                                     if (limit > 0) sink.write(body.data() + offset, std::min(length, limit));
                                     if (cut) return false;
                                     std::unique_lock lock(mutex_);
                                     if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return !stalled_; }))
                                         return false;
                                     lock.unlock();
                                     // Released: the rest of the answer follows.
                                     if (length <= limit) return true;
                                     return sink.write(body.data() + offset + limit, length - limit);
                                 });
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::map<std::string, File>> repos_;
    size_t cutBytes_ = 0;
    int cuts_ = 0;
    bool damaged_ = false;
    size_t stallBytes_ = 0;
    bool stalled_ = false;
    LoopbackHttpServer cdn_;
    LoopbackHttpServer hub_;
};

}  // namespace testing_support
