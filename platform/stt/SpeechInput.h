#pragma once
// The game's speech recogniser: makes the model of `voice.inputModel` ready on first use
// (fetched from the hub through the game's download panel when the program plugs it in,
// converted once, loaded on the worker) and turns recordings into text on its worker thread.
// Nothing here blocks the main thread; every callback runs on it. A preparation that failed
// (offline with nothing cached, a bad file) is tried again by the next recording.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Result.h"
#include "platform/models/ModelDownloads.h"
#include "platform/stt/SpeechInputFiles.h"
#include "platform/stt/WhisperModel.h"

namespace platform::stt {

struct SpeechInputSettings {
    static constexpr const char* kDefaultModel = "openai/whisper-base";

    // A hub repository ("owner/name", a Whisper model served as safetensors), a repository and
    // a whisper.cpp model file in it, or a path to such a file.
    std::string model = kDefaultModel;
    // What the player speaks: a code whisper knows ("en", "de", ...) or "auto".
    std::string language = "en";
    // Whether the recognised line is sent at once instead of waiting in the field for Send.
    bool autoSend = false;
    // whisper.cpp's threads; 0: half the cores, 1 to 4.
    int threads = 0;
};

class SpeechInput {
public:
    using OnText = std::function<void(engine::Result<std::string>)>;
    using FetchDone = std::function<void(engine::Result<std::vector<std::filesystem::path>>)>;
    using Fetcher = std::function<void(std::vector<platform::models::FileRef> files, FetchDone done)>;

    enum class Stage { Idle, Fetching, Loading, Ready, Failed };

    SpeechInput(SpeechInputSettings settings, std::shared_ptr<platform::models::ModelDownloads> downloads);
    // Stops the worker; recordings still waiting are not answered.
    ~SpeechInput();
    SpeechInput(const SpeechInput&) = delete;
    SpeechInput& operator=(const SpeechInput&) = delete;

    // The program's recogniser (null until the program sets one; tests set their own).
    static std::shared_ptr<SpeechInput> Shared();
    static void SetShared(std::shared_ptr<SpeechInput> input);
    // Recordings of the process handed to Recognize whose text has not been delivered yet (a
    // run on virtual time waits for them before each frame).
    static int InFlight();

    // Replaces how files are fetched (the default shows the download panel when `downloads`
    // is the program's shared one, and fetches quietly otherwise).
    void SetFetcher(Fetcher fetcher);

    // Call on the main thread with 16 kHz mono samples. `onText` runs on the main thread once:
    // the words (empty when none were heard), or why there are none in one line fit for the
    // chat ("what is wrong and what to set").
    void Recognize(std::vector<float> samples, OnText onText);

    Stage stage() const;
    const SpeechInputSettings& settings() const { return settings_; }

private:
    struct Waiting {
        std::vector<float> samples;
        OnText onText;
    };

    void Prepare();
    void OnFetched(const SpeechInputFiles::Plan& plan, engine::Result<std::vector<std::filesystem::path>> fetched);
    void LoadOnWorker(std::function<engine::Result<std::filesystem::path>()> file);
    // Main thread: the model is there (or not); the waiting recordings go to the worker (or fail).
    void OnLoaded(engine::Result<std::shared_ptr<WhisperModel>> model);
    void TranscribeOnWorker(Waiting waiting);
    void Deliver(OnText onText, engine::Result<std::string> text);
    void Post(std::function<void()> work);
    void Submit(std::function<void()> job);
    void Work();
    std::string Describe(const engine::Error& error) const;

    SpeechInputSettings settings_;
    std::shared_ptr<platform::models::ModelDownloads> downloads_;
    Fetcher fetcher_;
    std::weak_ptr<engine::MainThreadQueue> queue_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);

    // Main thread only.
    Stage stage_ = Stage::Idle;
    std::shared_ptr<WhisperModel> model_;
    std::vector<Waiting> waiting_;
    int undelivered_ = 0;

    // The worker and its jobs.
    std::mutex jobsMutex_;
    std::condition_variable jobsChanged_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform::stt
