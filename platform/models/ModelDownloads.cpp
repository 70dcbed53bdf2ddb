/*
 * Turns a list of wanted files into a Request and lets requests that want the same file share one
 * FileJob. Start answers from the cache or launches a worker in Run, which takes the files in
 * order through FetchShared; the request that creates a job does the transfer, the others sleep on
 * its condition variable. Finish and ShowProgress post to the main-thread queue, where the
 * callbacks run. mutex_ guards the maps and closing_, a job's own mutex guards its waiters and
 * result, and the two are not held together: release one before taking the other.
 */
#include "platform/models/ModelDownloads.h"

#include <atomic>
#include <condition_variable>
#include <optional>
#include <system_error>

#include "engine/core/Guarded.h"

namespace platform::models {

namespace fs = std::filesystem;
using engine::ErrorKind;
using engine::Fail;
using Paths = std::vector<fs::path>;

namespace {
// The newlines keep the fields apart, so repo "a" with revision "bc" and repo "ab" with revision
// "c" get different keys.
std::string JobKey(const FileRef& ref) { return ref.repo + "\n" + ref.revision + "\n" + ref.file; }

// This slot and the ones below are function-local statics, built on first use, so they work even
// for a caller that runs during static initialization.
std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<ModelDownloads>& SharedSlot() {
    static std::shared_ptr<ModelDownloads> shared;
    return shared;
}
std::mutex& PresenterMutex() {
    static std::mutex mutex;
    return mutex;
}
ModelDownloads::Presenter& PresenterSlot() {
    static ModelDownloads::Presenter presenter;
    return presenter;
}
ModelDownloads::StepPresenter& StepPresenterSlot() {
    static ModelDownloads::StepPresenter presenter;
    return presenter;
}
}  // namespace

void ModelDownloads::SetStepPresenter(StepPresenter presenter) {
    std::lock_guard lock(PresenterMutex());
    StepPresenterSlot() = std::move(presenter);
}

// The presenter is copied out under the lock and called after its release, so it may itself set a
// presenter without a deadlock. View functions it left empty are filled with ones that do nothing,
// so callers need not test them.
ModelDownloads::StepView ModelDownloads::ShowStep(std::string title, std::string line, std::function<void()> cancel) {
    StepPresenter presenter;
    {
        std::lock_guard lock(PresenterMutex());
        presenter = StepPresenterSlot();
    }
    if (!presenter) return {};
    StepView view = presenter(std::move(title), std::move(line), std::move(cancel));
    if (!view.update) view.update = [](const std::string&, float) {};
    if (!view.end) view.end = [] {};
    return view;
}

void ModelDownloads::SetPresenter(Presenter presenter) {
    std::lock_guard lock(PresenterMutex());
    PresenterSlot() = std::move(presenter);
}

ModelDownloads::DownloadId ModelDownloads::Show(std::string title, std::vector<FileRef> files, OnDone onDone) {
    Presenter presenter;
    {
        std::lock_guard lock(PresenterMutex());
        presenter = PresenterSlot();
    }
    if (presenter) return presenter(std::move(title), std::move(files), std::move(onDone));
    return Shared()->Start(std::move(files), {}, std::move(onDone));
}

// One file being fetched, and every request that waits for it.
struct ModelDownloads::FileJob {
    FileRef ref;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::optional<engine::Result<fs::path>> result;
    std::vector<std::shared_ptr<Request>> waiting;
};

struct ModelDownloads::Request : std::enable_shared_from_this<ModelDownloads::Request> {
    DownloadId id = 0;
    std::vector<FileRef> files;
    OnProgress onProgress;
    OnDone onDone;
    // Weak, because closures waiting in the queue hold the request: a strong pointer here would
    // close a ring.
    std::weak_ptr<engine::MainThreadQueue> queue;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> dropped = false;   // the downloads are gone: run no callback
    std::atomic<bool> finished = false;  // the worker has returned
    bool delivered = false;              // main thread only: onDone ran
    std::thread worker;

    std::mutex progressMutex;
    DownloadProgress latest;
    bool progressPosted = false;
    std::uint64_t bytesBefore = 0;  // of the files already fetched (worker only)

    // Posts the newest progress, at most one post waiting in the queue at a time.
    void ShowProgress(std::size_t index, const Progress& progress) {
        if (!onProgress) return;
        // The caller is the thread doing the transfer, which may be another request's worker, so
        // bytesBefore is read under this lock. With a first file of 100 bytes finished and 20 of
        // 50 bytes of the second here, done is 120 and total 150.
        std::lock_guard lock(progressMutex);
        latest = DownloadProgress{files[index], index, files.size(), progress, bytesBefore + progress.done,
                                  bytesBefore + progress.total};
        if (progressPosted) return;
        auto target = queue.lock();
        if (!target) return;
        progressPosted = true;
        target->Post([self = shared_from_this()] {
            DownloadProgress shown;
            {
                std::lock_guard lock(self->progressMutex);
                // Cleared in the same lock that copies latest, so an update arriving after this
                // posts again and is not lost.
                self->progressPosted = false;
                shown = self->latest;
            }
            if (!self->delivered && !self->dropped && !self->cancelled)
                engine::Guarded("model download progress", [&] { self->onProgress(shown); });
        });
    }
};

ModelDownloads::ModelDownloads(std::shared_ptr<ModelHub> hub) : hub_(std::move(hub)) {}

ModelDownloads::~ModelDownloads() {
    std::vector<std::shared_ptr<Request>> requests;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        for (auto& [id, request] : requests_) requests.push_back(request);
    }
    for (auto& request : requests) {
        request->dropped = true;
        request->cancelled = true;
    }
    // Copied after the flags are set: a worker that reaches a job later than this finds itself
    // cancelled and does not wait on it.
    std::map<std::string, std::shared_ptr<FileJob>> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs = jobs_;
    }
    for (auto& [key, job] : jobs) {
        // Taking the job's lock makes sure a worker either sees the flag or is already waiting.
        { std::lock_guard lock(job->mutex); }
        job->changed.notify_all();
    }
    // Joined without mutex_, which the workers still need on their way out. A transfer under way
    // is told to stop when its progress callback sees closing_.
    for (auto& request : requests)
        if (request->worker.joinable()) request->worker.join();
}

std::shared_ptr<ModelDownloads> ModelDownloads::Shared() {
    std::lock_guard lock(SharedMutex());
    auto& shared = SharedSlot();
    if (!shared) shared = std::make_shared<ModelDownloads>(std::make_shared<ModelHub>(HubSettings::FromEnvironment()));
    return shared;
}

void ModelDownloads::SetShared(std::shared_ptr<ModelDownloads> downloads) {
    std::shared_ptr<ModelDownloads> previous;
    {
        std::lock_guard lock(SharedMutex());
        // The old instance's destructor joins its workers; under the lock that would hold up
        // callers of Shared for as long.
        previous = std::move(SharedSlot());
        SharedSlot() = std::move(downloads);
    }
    // The previous one (and its threads) goes outside the lock.
}

ModelDownloads::DownloadId ModelDownloads::Start(std::vector<FileRef> files, OnProgress onProgress, OnDone onDone) {
    auto request = std::make_shared<Request>();
    request->files = std::move(files);
    request->onProgress = std::move(onProgress);
    request->onDone = std::move(onDone);
    request->queue = engine::MainThread::CurrentQueue();

    // Reap the workers that have returned, so threads do not pile up over a long session.
    std::vector<std::shared_ptr<Request>> reaped;
    {
        std::lock_guard lock(mutex_);
        request->id = nextId_++;
        for (auto it = requests_.begin(); it != requests_.end();) {
            // A worker sets finished as its last step, so the join below is short. Requests served
            // from the cache land here too, with no thread to join.
            if (it->second->finished) {
                reaped.push_back(it->second);
                it = requests_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& done : reaped)
        if (done->worker.joinable()) done->worker.join();

    // Everything cached already: no worker, no network.
    Paths cached;
    // Stops at the first miss, so the sizes match only when the whole list is cached. An empty
    // list matches at once (0 == 0) and finishes with no paths.
    for (const auto& file : request->files) {
        auto path = hub_->Cached(file);
        if (!path) break;
        cached.push_back(*path);
    }
    if (cached.size() == request->files.size()) {
        request->finished = true;
        {
            std::lock_guard lock(mutex_);
            requests_[request->id] = request;
        }
        Finish(request, std::move(cached));
        return request->id;
    }

    // Held until the thread is stored in worker. The new thread needs mutex_ in FetchShared, so it
    // finds its request in the map, and another Start cannot reap the request half set up.
    // Capturing this is sound because the destructor joins the worker.
    std::lock_guard lock(mutex_);
    requests_[request->id] = request;
    request->worker = std::thread([this, request] {
        Run(request);
        request->finished = true;
    });
    return request->id;
}

void ModelDownloads::Cancel(DownloadId id) {
    std::shared_ptr<Request> request;
    std::vector<std::shared_ptr<FileJob>> jobs;
    {
        std::lock_guard lock(mutex_);
        const auto it = requests_.find(id);
        if (it == requests_.end()) return;
        request = it->second;
        for (auto& [key, job] : jobs_) jobs.push_back(job);
    }
    // The first Cancel goes on and a repeat stops here. The flag is set before the waiting lists
    // are touched, so a worker woken below sees it.
    if (request->cancelled.exchange(true)) return;
    // It no longer waits for any file: a transfer nobody waits for stops at its next progress.
    for (auto& job : jobs) {
        {
            std::lock_guard lock(job->mutex);
            std::erase(job->waiting, request);
        }
        job->changed.notify_all();
    }
    Finish(request, Fail(ErrorKind::Cancelled, "the download was cancelled"));
}

std::size_t ModelDownloads::Running() const {
    std::lock_guard lock(mutex_);
    std::size_t running = 0;
    // A cancelled request drops out of the count at once, though its worker may still be carrying
    // a transfer that others wait for.
    for (const auto& [id, request] : requests_)
        if (!request->finished && !request->cancelled) ++running;
    return running;
}

void ModelDownloads::Run(const std::shared_ptr<Request>& request) {
    Paths paths;
    for (std::size_t i = 0; i < request->files.size(); ++i) {
        // Returns without Finish, because Cancel posts the outcome itself and the destructor wants
        // none delivered.
        if (request->cancelled) return;
        auto path = FetchShared(*request, i);
        // Joined a transfer just as its last asker cancelled it: this one still wants the file.
        for (int retry = 0; retry < 3 && !path.ok() && path.error().kind == ErrorKind::Cancelled && !request->cancelled; ++retry)
            path = FetchShared(*request, i);
        if (request->cancelled) return;
        if (!path.ok()) {
            Finish(request, path.error());
            return;
        }
        std::error_code error;
        // A size that cannot be read counts as 0, which affects the progress figures but not the
        // download.
        const auto size = fs::file_size(*path, error);
        {
            std::lock_guard lock(request->progressMutex);
            request->bytesBefore += error ? 0 : size;
        }
        paths.push_back(*path);
    }
    Finish(request, std::move(paths));
}

engine::Result<fs::path> ModelDownloads::FetchShared(Request& request, std::size_t index) {
    const FileRef& ref = request.files[index];
    const std::string key = JobKey(ref);
    std::shared_ptr<Request> self;
    std::shared_ptr<FileJob> job;
    bool owner = false;
    {
        std::lock_guard lock(mutex_);
        // at() finds the request: Start put it in the map before the worker could get this lock,
        // and takes it out only once finished is set.
        self = requests_.at(request.id);
        // An unknown key gives an empty slot, and the request that finds it empty creates the job
        // and becomes its owner.
        auto& slot = jobs_[key];
        if (!slot) {
            slot = std::make_shared<FileJob>();
            slot->ref = ref;
            owner = true;
        }
        job = slot;
    }
    {
        std::lock_guard lock(job->mutex);
        if (request.cancelled) return Fail(ErrorKind::Cancelled, "the download was cancelled");
        job->waiting.push_back(self);
    }

    if (owner) {
        auto result = hub_->Fetch(ref, [&](const Progress& progress) {
            std::vector<std::shared_ptr<Request>> waiting;
            {
                std::lock_guard lock(job->mutex);
                waiting = job->waiting;
            }
            for (auto& r : waiting) {
                // Askers may hold the file at different places: third in one list (index 2), first
                // in another (index 0). Each gets progress by its own list.
                std::size_t at = 0;
                while (at < r->files.size() && JobKey(r->files[at]) != key) ++at;
                if (at < r->files.size()) r->ShowProgress(at, progress);
            }
            std::lock_guard lock(mutex_);
            // False stops the transfer, once the last waiter has left or the downloads are being
            // destroyed. An owner that was cancelled itself carries on while others wait.
            return !waiting.empty() && !closing_;
        });
        {
            std::lock_guard lock(mutex_);
            // Taken out of the map before done is set, so a request that retries after a cancelled
            // transfer makes or joins a newer job instead of reading this result again.
            if (jobs_[key] == job) jobs_.erase(key);
        }
        std::lock_guard lock(job->mutex);
        job->done = true;
        job->result = std::move(result);
        job->changed.notify_all();
    }

    std::unique_lock lock(job->mutex);
    job->changed.wait(lock, [&] { return job->done || request.cancelled; });
    std::erase(job->waiting, self);
    if (!job->done) return Fail(ErrorKind::Cancelled, "the download was cancelled");
    // Copied, not moved, since other waiters read the same result. It is returned even if this
    // request was cancelled meanwhile; Run tests for that next.
    return *job->result;
}

void ModelDownloads::Finish(const std::shared_ptr<Request>& request, engine::Result<Paths> result) {
    auto queue = request->queue.lock();
    if (!queue) return;
    // Cancel and the worker may both post an outcome, and delivered lets just one through. It can
    // be a plain bool because it is touched only inside closures the queue runs. If the result was
    // posted first and Cancel came before it ran, the result is dropped below and Cancel's own
    // post reports.
    queue->Post([request, result = std::move(result)]() mutable {
        if (request->delivered || request->dropped) return;
        // A cancelled download reports its cancellation, not a result that raced it.
        if (request->cancelled && result.ok()) return;
        if (request->cancelled && result.error().kind != ErrorKind::Cancelled) return;
        request->delivered = true;
        engine::Guarded("model download", [&] { request->onDone(std::move(result)); });
    });
}

}  // namespace platform::models
