/*
 * Carries recordings from the main thread to one worker thread and brings their text back.
 * Recognize submits a recording at once when the model is ready, and otherwise parks it in
 * waiting_ while Prepare gets the model, until OnLoaded submits or fails the parked ones. Jobs
 * reach the worker through Submit, results return through Post, and Deliver closes each request.
 * The stage, the model and the waiting list have no lock because they stay on the main thread;
 * jobs_ and stopping_ are guarded by jobsMutex_.
 */
#include "platform/stt/SpeechInput.h"

#include "engine/core/Log.h"

namespace platform::stt {

namespace {

using engine::ErrorKind;
using engine::Fail;

// Function-local statics are built on first use, so these work even during another file's static
// initialisation.
std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<SpeechInput>& SharedSlot() {
    static std::shared_ptr<SpeechInput> slot;
    return slot;
}
// Counts the requests of all recognisers together; undelivered_ is one recogniser's share, which
// lets the destructor take back just its own.
std::atomic<int> inFlight{0};

}  // namespace

std::shared_ptr<SpeechInput> SpeechInput::Shared() {
    std::lock_guard lock(SharedMutex());
    return SharedSlot();
}

void SpeechInput::SetShared(std::shared_ptr<SpeechInput> input) {
    std::shared_ptr<SpeechInput> previous;
    {
        std::lock_guard lock(SharedMutex());
        previous = std::move(SharedSlot());
        SharedSlot() = std::move(input);
    }
    // `previous` stops its worker here, outside the lock.
}

int SpeechInput::InFlight() { return inFlight.load(); }

SpeechInput::SpeechInput(SpeechInputSettings settings, std::shared_ptr<platform::models::ModelDownloads> downloads)
    : settings_(std::move(settings)), downloads_(std::move(downloads)) {
    fetcher_ = [downloads = downloads_, name = settings_.model](std::vector<platform::models::FileRef> files, FetchDone done) {
        if (downloads == platform::models::ModelDownloads::Shared()) {
            platform::models::ModelDownloads::Show("Downloading the speech recognition model (" + name + ")", std::move(files),
                                                   std::move(done));
        } else {
            downloads->Start(std::move(files), {}, std::move(done));
        }
    };
    // Started last, when the mutex, the condition and the job queue that Work uses already exist.
    worker_ = std::thread([this] { Work(); });
}

SpeechInput::~SpeechInput() {
    *alive_ = false;
    {
        std::lock_guard lock(jobsMutex_);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep. A job already running is not interrupted; join waits for it, since it uses
        // this object.
        stopping_ = true;
        jobs_.clear();
    }
    jobsChanged_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The recordings nobody will answer no longer count as on their way.
    inFlight -= undelivered_;
}

void SpeechInput::SetFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

SpeechInput::Stage SpeechInput::stage() const { return stage_; }

void SpeechInput::Recognize(std::vector<float> samples, OnText onText) {
    // Remembered from the first request on, and looked up again if that queue has been destroyed.
    if (queue_.expired()) queue_ = engine::MainThread::CurrentQueue();
    ++inFlight;
    ++undelivered_;
    Waiting waiting{std::move(samples), std::move(onText)};
    if (stage_ == Stage::Ready) {
        TranscribeOnWorker(std::move(waiting));
        return;
    }
    // Parked before Prepare is called, because Prepare can fail at once and OnLoaded answers only
    // what is already in the list.
    waiting_.push_back(std::move(waiting));
    if (stage_ == Stage::Idle || stage_ == Stage::Failed) Prepare();
}

void SpeechInput::Prepare() {
    const auto ref = platform::llm::ModelReference::Parse(settings_.model);
    if (!ref) {
        OnLoaded(Fail(ErrorKind::Invalid, "voice.inputModel \"" + settings_.model +
                                              "\" is neither a model file nor a hub repository (owner/name)"));
        return;
    }
    if (ref->path) {
        stage_ = Stage::Loading;
        // Wrapped in a function so that LoadOnWorker handles both routes alike: this one just
        // returns the path, while the one after a fetch may convert files first.
        LoadOnWorker([path = *ref->path]() -> engine::Result<std::filesystem::path> { return path; });
        return;
    }
    auto plan = SpeechInputFiles::PlanFor(*ref);
    if (!plan) {
        OnLoaded(plan.error());
        return;
    }
    // Set before the call, since a fetcher that answers immediately moves the stage on.
    stage_ = Stage::Fetching;
    // The callback may outlive this object, so it holds the flag itself and tests it before
    // touching any member.
    auto alive = alive_;
    fetcher_(plan->files, [this, alive, plan = *plan](engine::Result<std::vector<std::filesystem::path>> fetched) {
        if (*alive) OnFetched(plan, std::move(fetched));
    });
}

void SpeechInput::OnFetched(const SpeechInputFiles::Plan& plan, engine::Result<std::vector<std::filesystem::path>> fetched) {
    if (!fetched) {
        OnLoaded(fetched.error());
        return;
    }
    stage_ = Stage::Loading;
    // Finish can run a whole conversion, so it is left to the worker.
    LoadOnWorker([plan, paths = *fetched] { return SpeechInputFiles::Finish(plan, paths); });
}

void SpeechInput::LoadOnWorker(std::function<engine::Result<std::filesystem::path>()> file) {
    Submit([this, file = std::move(file)] {
        engine::Result<std::shared_ptr<WhisperModel>> result = Fail(ErrorKind::Invalid, "no model");
        if (auto path = file(); !path) {
            result = path.error();
        } else if (auto loaded = WhisperModel::Load(*path, settings_.threads); !loaded) {
            result = loaded.error();
        } else {
            engine::Log("speech recognition ready: " + settings_.model + " (" + std::to_string((*loaded)->threads()) + " threads)");
            result = std::shared_ptr<WhisperModel>(std::move(*loaded));
        }
        Post([this, result = std::move(result)]() mutable { OnLoaded(std::move(result)); });
    });
}

void SpeechInput::OnLoaded(engine::Result<std::shared_ptr<WhisperModel>> model) {
    std::vector<Waiting> waiting;
    // Emptied before any callback runs: an onText that calls Recognize again then adds to a fresh
    // list, not to the one being looped over.
    waiting.swap(waiting_);
    if (!model) {
        stage_ = Stage::Failed;
        const std::string line = Describe(model.error());
        engine::LogWarning("speech recognition: " + line);
        for (auto& w : waiting) Deliver(std::move(w.onText), engine::Error{model.error().kind, line});
        return;
    }
    stage_ = Stage::Ready;
    model_ = *model;
    for (auto& w : waiting) TranscribeOnWorker(std::move(w));
}

void SpeechInput::TranscribeOnWorker(Waiting waiting) {
    // The job takes its own model pointer and language, so it reads no main-thread members on the
    // worker.
    Submit([this, model = model_, language = settings_.language, waiting = std::move(waiting)]() mutable {
        auto text = model->Transcribe(waiting.samples, language);
        Post([this, onText = std::move(waiting.onText), text = std::move(text)]() mutable { Deliver(std::move(onText), std::move(text)); });
    });
}

void SpeechInput::Deliver(OnText onText, engine::Result<std::string> text) {
    // Counted down before the callback, so InFlight no longer includes this request while onText
    // runs.
    --inFlight;
    --undelivered_;
    if (onText) onText(std::move(text));
}

void SpeechInput::Post(std::function<void()> work) {
    auto queue = queue_.lock();
    // With the main queue gone the result is dropped, and its request stays counted until the
    // destructor subtracts it.
    if (!queue) return;
    // The flag is tested when the work runs, not when it is posted, because the object may be
    // destroyed in between.
    queue->Post([alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

void SpeechInput::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    jobsChanged_.notify_one();
}

// One worker taking jobs from the front keeps transcriptions in the order they were submitted.
void SpeechInput::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsChanged_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run outside the lock, so Submit on the main thread does not wait for a transcription to
        // end.
        job();
    }
}

std::string SpeechInput::Describe(const engine::Error& error) const {
    switch (error.kind) {
    case ErrorKind::Unavailable:
        return "the speech recognition model " + settings_.model + " is not downloaded and the model hub cannot be reached: " + error.text;
    case ErrorKind::Cancelled: return "the download of the speech recognition model was cancelled";
    default: return "the speech recognition model " + settings_.model + " cannot be used: " + error.text + " (set voice.inputModel)";
    }
}

}  // namespace platform::stt
