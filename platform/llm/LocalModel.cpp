/*
 * Takes a model through planning, fetching, conversion and loading, hopping between a worker
 * thread and the main thread. WhenReady queues the asker and calls Start, which either loads a
 * file named in the settings or goes on through OnPlanned and OnFetched; both routes end in
 * Finish, which answers the whole queue. The mutex covers the stage, the model and the waiting
 * askers, while the panel step belongs to the main thread. Work posted there tests the shared
 * alive flag before it touches the object, which may be gone by then.
 */
#include "platform/llm/LocalModel.h"

#include "engine/core/Log.h"

namespace platform::llm {

namespace {

using engine::ErrorKind;
using engine::Fail;

// A function-local static is built on first use, so the slot and its lock work even when called
// during another file's static initialisation.
std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<LocalModel>& SharedSlot() {
    static std::shared_ptr<LocalModel> slot;
    return slot;
}

}  // namespace

std::shared_ptr<LocalModel> LocalModel::Shared() {
    std::lock_guard lock(SharedMutex());
    return SharedSlot();
}

void LocalModel::SetShared(std::shared_ptr<LocalModel> model) {
    // Declared outside the locked block so that the old model is released after the mutex is. Its
    // destructor may wait for a worker, and Shared would block for as long.
    std::shared_ptr<LocalModel> previous;
    {
        std::lock_guard lock(SharedMutex());
        previous = std::move(SharedSlot());
        SharedSlot() = std::move(model);
    }
}

LocalModel::LocalModel(LocalSettings settings, std::shared_ptr<platform::models::ModelDownloads> downloads)
    : settings_(std::move(settings)), downloads_(std::move(downloads)) {
    // The program's shared downloads go through the game's download panel; others (tests) fetch
    // without one.
    fetcher_ = [downloads = downloads_, name = settings_.model](std::vector<platform::models::FileRef> files, FetchDone done) {
        // Compared at each fetch, not once in the constructor, so downloads that become the shared
        // ones later still get the panel.
        if (downloads == platform::models::ModelDownloads::Shared()) {
            platform::models::ModelDownloads::Show("Downloading the companions' language model (" + name + ")", std::move(files),
                                                   std::move(done));
        } else {
            downloads->Start(std::move(files), {}, std::move(done));
        }
    };
}

// The order matters: clearing the flag turns callbacks still in the queue into no-ops, the stop
// request shortens the wait, and the join lets worker code use `this` without testing the flag.
LocalModel::~LocalModel() {
    *alive_ = false;
    stop_.request_stop();
    if (worker_.joinable()) worker_.join();
    step_.end();
}

void LocalModel::Cancel() { stop_.request_stop(); }

void LocalModel::ShowStep(const std::string& line) {
    if (downloads_ != platform::models::ModelDownloads::Shared()) return;
    auto alive = alive_;
    step_.end();
    step_ = platform::models::ModelDownloads::ShowStep("Getting the companions' language model ready (" + settings_.model + ")", line,
                                                       [this, alive] {
                                                           if (*alive) Cancel();
                                                       });
}

void LocalModel::SetFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

// The caller gets its own share of the model, which therefore outlives this object if the caller
// still holds it.
std::shared_ptr<LanguageModel> LocalModel::Loaded() const {
    std::lock_guard lock(mutex_);
    return model_;
}

LocalModel::Stage LocalModel::stage() const {
    std::lock_guard lock(mutex_);
    return stage_;
}

// The stage is tested and moved to Planning under one lock, so of three askers arriving while it
// is Idle the first starts the work and the other two only queue. Callbacks and Start run after
// the lock is released, because both may come back to this non-recursive mutex.
void LocalModel::WhenReady(OnReady onReady) {
    std::shared_ptr<LanguageModel> ready;
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        if (stage_ == Stage::Ready) {
            ready = model_;
        } else {
            waiting_.push_back(std::move(onReady));
            start = stage_ == Stage::Idle || stage_ == Stage::Failed;
            if (start) stage_ = Stage::Planning;
        }
    }
    if (ready) {
        onReady(ready);
        return;
    }
    if (start) Start();
}

void LocalModel::Start() {
    queue_ = engine::MainThread::CurrentQueue();
    // A stop request cannot be taken back, so after a Cancel the old source would end each later
    // attempt at once.
    stop_ = std::stop_source();
    fetched_ = false;
    const auto ref = ModelReference::Parse(settings_.model);
    if (!ref) {
        Finish(Fail(ErrorKind::Invalid, "local.model \"" + settings_.model +
                                            "\" is neither a GGUF file nor a hub repository (owner/name); set local.model or " +
                                            LocalSettings::kModelEnvironment));
        return;
    }
    if (ref->path) {
        // Nothing is downloaded for a local file; setting this makes Describe word a cancellation
        // as one of getting the model ready.
        fetched_ = true;
        // A file that is no model fails at its header, at once, with no step shown for it; a
        // model file is loaded with the step on the panel.
        RunOnWorker([this, alive = alive_, path = *ref->path] {
            auto file = ModelFile::Inspect(path);
            if (!file) return Finish(file.error());
            auto queue = queue_.lock();
            if (!queue) return;
            // Back to the main thread because ShowStep and RunOnWorker belong there. The stage
            // stays at Planning on this route until Finish sets it.
            queue->Post([this, alive, path] {
                if (!*alive) return;
                ShowStep("Loading the model...");
                RunOnWorker([this, path, stop = stop_.get_token()] {
                    LoadOptions options = settings_.Load();
                    options.stop = stop;
                    auto loaded = LanguageModel::Load(path, options);
                    if (!loaded) return Finish(loaded.error());
                    return Finish(std::shared_ptr<LanguageModel>(std::move(*loaded)));
                });
            });
        });
        return;
    }
    RunOnWorker([this, ref = *ref] {
        auto plan = LocalModelFiles::PlanFor(downloads_->hub(), ref);
        auto alive = alive_;
        auto queue = queue_.lock();
        if (!queue) return;
        queue->Post([this, alive, plan = std::move(plan)]() mutable {
            if (*alive) OnPlanned(std::move(plan));
        });
    });
}

void LocalModel::OnPlanned(engine::Result<LocalModelFiles::Plan> plan) {
    if (!plan) return Finish(plan.error());
    {
        std::lock_guard lock(mutex_);
        stage_ = Stage::Fetching;
    }
    auto alive = alive_;
    fetcher_(plan->files, [this, alive, plan = *plan](engine::Result<std::vector<std::filesystem::path>> fetched) {
        if (*alive) OnFetched(plan, std::move(fetched));
    });
}

void LocalModel::OnFetched(const LocalModelFiles::Plan& plan, engine::Result<std::vector<std::filesystem::path>> fetched) {
    if (!fetched) return Finish(fetched.error());
    {
        std::lock_guard lock(mutex_);
        // This stage also covers the loading, and is set even when the fetched files need no
        // conversion.
        stage_ = Stage::Converting;
    }
    fetched_ = true;
    const bool convert = LocalModelFiles::NeedsConversion(plan, *fetched);
    ShowStep(convert ? "Converting the model for this game (once)..." : "Loading the model...");
    auto alive = alive_;
    // The token is copied on the main thread, so the worker never reads `stop_` itself, yet still
    // sees a request made through it.
    RunOnWorker([this, alive, plan, paths = *fetched, stop = stop_.get_token()] {
        // The share of the conversion done, on the panel's bar; loading follows it.
        auto progress = [this, alive](std::size_t done, std::size_t total) {
            auto queue = queue_.lock();
            if (!queue) return;
            // With 50 of 200 done the bar gets 0.25; at 200 of 200 it gets 1 and the text changes
            // to loading.
            const float share = static_cast<float>(done) / static_cast<float>(total);
            queue->Post([this, alive, share, last = done == total] {
                if (*alive) step_.update(last ? "Loading the model..." : "Converting the model for this game (once)...", share);
            });
        };
        auto gguf = LocalModelFiles::Finish(plan, paths, stop, progress);
        if (!gguf) return Finish(gguf.error());
        LoadOptions options = settings_.Load();
        options.stop = stop;
        auto loaded = LanguageModel::Load(*gguf, options);
        if (!loaded) return Finish(loaded.error());
        engine::Log("local model ready: " + plan.name + " (" + std::to_string((*loaded)->threads()) + " threads, " +
                    std::to_string((*loaded)->contextTokens()) + " context tokens)");
        return Finish(std::shared_ptr<LanguageModel>(std::move(*loaded)));
    });
}

// Assigning to a std::thread that is still joinable terminates the program, hence the join even
// when the earlier work has ended.
void LocalModel::RunOnWorker(std::function<void()> work) {
    // One step at a time runs on the worker; the one before it has posted its end already.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread(std::move(work));
}

// Called from either thread: on the main thread it answers at once, so a setting that cannot be
// parsed reaches the asker before WhenReady returns; from the worker it posts.
void LocalModel::Finish(engine::Result<std::shared_ptr<LanguageModel>> result) {
    auto deliver = [this, result = std::move(result)]() mutable {
        std::vector<OnReady> waiting;
        step_.end();
        step_ = {};
        {
            std::lock_guard lock(mutex_);
            stage_ = result ? Stage::Ready : Stage::Failed;
            if (result) model_ = *result;
            // The list is emptied together with the stage change, so an asker that calls WhenReady
            // from its callback joins a new attempt and not the list being walked.
            waiting.swap(waiting_);
        }
        if (!result) engine::LogWarning("local model: " + result.error().text);
        // Worded before the loop, since a callback may start a new attempt, which resets
        // `fetched_`. The log keeps the raw text.
        const auto error = result ? engine::Error{} : engine::Error{result.error().kind, Describe(result.error())};
        for (auto& onReady : waiting) {
            if (result) onReady(*result);
            else onReady(error);
        }
    };
    if (engine::MainThread::IsMainThread()) return deliver();
    auto queue = queue_.lock();
    if (!queue) return;
    auto alive = alive_;
    queue->Post([alive, deliver = std::move(deliver)]() mutable {
        if (*alive) deliver();
    });
}

std::string LocalModel::Describe(const engine::Error& error) const {
    switch (error.kind) {
    case ErrorKind::Unavailable:
        // Unavailable stands for lacking memory as well as for an unreachable hub; only the word
        // "memory" in the text tells them apart, so rewording that error changes what the player
        // reads.
        if (error.text.find("memory") != std::string::npos) return error.text;
        return "the local model " + settings_.model + " is not downloaded and the model hub cannot be reached: " + error.text;
    case ErrorKind::Cancelled:
        if (fetched_) return "getting the local model " + settings_.model + " ready was cancelled";
        return "the download of the local model was cancelled";
    default: return "the local model " + settings_.model + " cannot be used: " + error.text + " (set local.model)";
    }
}

}  // namespace platform::llm
