#pragma once
// The game's side of the model hub: fetches a list of files on a worker thread and reports
// progress and the outcome on the main thread (through the engine's main-thread queue). A file
// is downloaded once however many features ask for it at the same time; each asker hears its
// progress and gets the path. Cancelling one asker's download stops the transfer only when no
// one else still waits for that file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Result.h"
#include "platform/models/ModelHub.h"

namespace platform::models {

struct DownloadProgress {
    FileRef file;            // the file being fetched now
    std::size_t index = 0;   // its place in the list, from 0
    std::size_t count = 0;   // files in the list
    Progress current;        // of that file
    // Bytes of the files finished so far plus the current one's; the total counts the files
    // whose size is known yet (every one before and the current one).
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

class ModelDownloads {
public:
    using DownloadId = std::uint64_t;
    using OnProgress = std::function<void(const DownloadProgress&)>;
    using OnDone = std::function<void(engine::Result<std::vector<std::filesystem::path>>)>;

    explicit ModelDownloads(std::shared_ptr<ModelHub> hub);
    // Cancels what still runs and waits for its threads; their callbacks are not run.
    ~ModelDownloads();
    ModelDownloads(const ModelDownloads&) = delete;
    ModelDownloads& operator=(const ModelDownloads&) = delete;

    // The downloads every feature of this program shares, reading the hub settings from the
    // environment on first use, unless SetShared put another in place (tests, the program).
    static std::shared_ptr<ModelDownloads> Shared();
    static void SetShared(std::shared_ptr<ModelDownloads> downloads);

    ModelHub& hub() { return *hub_; }

    // What the program shows while models download (the game's download panel), for code in
    // src/ and platform/ that cannot reach the panel itself: it fetches the files as Start on
    // Shared() does, with the title on screen while they come. The program sets it while its
    // panel lives; without one the files are fetched all the same, with nothing shown.
    using Presenter = std::function<DownloadId(std::string title, std::vector<FileRef> files, OnDone onDone)>;
    static void SetPresenter(Presenter presenter);
    static DownloadId Show(std::string title, std::vector<FileRef> files, OnDone onDone);

    // A step after a download that may take a while (converting a model, loading it), shown on
    // the same panel with a line saying what happens, a bar when the share done is known, and
    // Cancel, which calls `cancel`. The view's functions update the line and the share (below 0:
    // not known) and end the showing; all of it on the main thread. Without a panel nothing is
    // shown and the view's functions do nothing.
    struct StepView {
        std::function<void(const std::string& line, float share)> update = [](const std::string&, float) {};
        std::function<void()> end = [] {};
    };
    using StepPresenter = std::function<StepView(std::string title, std::string line, std::function<void()> cancel)>;
    static void SetStepPresenter(StepPresenter presenter);
    static StepView ShowStep(std::string title, std::string line, std::function<void()> cancel);

    // Fetches the files in order. `onProgress` (may be empty) and `onDone` run on the main
    // thread; `onDone` exactly once, with the snapshot paths in the order asked, the first
    // failure, or ErrorKind::Cancelled. Files already cached complete without a worker.
    DownloadId Start(std::vector<FileRef> files, OnProgress onProgress, OnDone onDone);
    // The download's onDone then gets ErrorKind::Cancelled (unless it already finished).
    void Cancel(DownloadId id);
    // Downloads whose onDone has not run yet.
    std::size_t Running() const;

private:
    struct FileJob;
    struct Request;

    void Run(const std::shared_ptr<Request>& request);
    engine::Result<std::filesystem::path> FetchShared(Request& request, std::size_t index);
    void Finish(const std::shared_ptr<Request>& request, engine::Result<std::vector<std::filesystem::path>> result);

    std::shared_ptr<ModelHub> hub_;
    mutable std::mutex mutex_;
    DownloadId nextId_ = 1;
    std::map<DownloadId, std::shared_ptr<Request>> requests_;
    std::map<std::string, std::shared_ptr<FileJob>> jobs_;  // by repo, revision and file
    std::vector<std::thread> threads_;
    bool closing_ = false;
};

}  // namespace platform::models
