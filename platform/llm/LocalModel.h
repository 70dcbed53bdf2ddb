#pragma once
// Makes the local language model ready and hands it out: resolves `local.model`, fetches its
// files from the hub (through the game's download panel when the program plugs it in), converts
// a safetensors model once, loads it on a worker thread, and gives every asker the same loaded
// model. Nothing here blocks the main thread; every callback runs on it.
// A preparation that failed (offline with nothing cached, a bad file, not enough memory) is
// tried again by the next asker, so a player who goes online or frees memory gets the model.
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Result.h"
#include "platform/llm/LanguageModel.h"
#include "platform/llm/LocalModelFiles.h"
#include "platform/llm/LocalSettings.h"
#include "platform/models/ModelDownloads.h"

namespace platform::llm {

class LocalModel {
public:
    using OnReady = std::function<void(engine::Result<std::shared_ptr<LanguageModel>>)>;
    using FetchDone = std::function<void(engine::Result<std::vector<std::filesystem::path>>)>;
    // Fetches files and calls `done` on the main thread. The default shows the game's download
    // panel (ModelDownloads::Show) when `downloads` is the program's shared one, and fetches
    // through `downloads` without a panel otherwise.
    using Fetcher = std::function<void(std::vector<platform::models::FileRef> files, FetchDone done)>;

    enum class Stage { Idle, Planning, Fetching, Converting, Ready, Failed };

    LocalModel(LocalSettings settings, std::shared_ptr<platform::models::ModelDownloads> downloads);
    // Stops a conversion or a loading under way (promptly: before the next tensor) and waits for
    // the worker; askers still waiting are not called.
    ~LocalModel();
    LocalModel(const LocalModel&) = delete;
    LocalModel& operator=(const LocalModel&) = delete;

    // The program's one local model (set by the program; tests set their own). Null until set.
    static std::shared_ptr<LocalModel> Shared();
    static void SetShared(std::shared_ptr<LocalModel> model);

    void SetFetcher(Fetcher fetcher);

    // Call on the main thread. `onReady` runs on the main thread once, with the loaded model or
    // the reason in one line fit for the chat ("what is wrong and what to set"). Askers that
    // come while a preparation runs wait for the same one.
    void WhenReady(OnReady onReady);
    // Stops the conversion or the loading under way (main thread): the askers get
    // ErrorKind::Cancelled, nothing half made stays in the cache, and the next asker starts
    // again. The download panel's Cancel comes here while it shows the step. A download under
    // way is the panel's to cancel.
    void Cancel();
    // The model when it is loaded, else null.
    std::shared_ptr<LanguageModel> Loaded() const;
    Stage stage() const;
    const LocalSettings& settings() const { return settings_; }

private:
    void Start();
    void OnPlanned(engine::Result<LocalModelFiles::Plan> plan);
    void OnFetched(const LocalModelFiles::Plan& plan, engine::Result<std::vector<std::filesystem::path>> fetched);
    void RunOnWorker(std::function<void()> work);
    void Finish(engine::Result<std::shared_ptr<LanguageModel>> result);
    std::string Describe(const engine::Error& error) const;
    // Shows the step on the program's download panel, when the model fetches through it.
    void ShowStep(const std::string& line);

    LocalSettings settings_;
    std::shared_ptr<platform::models::ModelDownloads> downloads_;
    Fetcher fetcher_;
    std::weak_ptr<engine::MainThreadQueue> queue_;
    // Guards alive_ against the worker posting into a model that is going away.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    mutable std::mutex mutex_;
    Stage stage_ = Stage::Idle;
    std::shared_ptr<LanguageModel> model_;
    std::vector<OnReady> waiting_;
    // Asks the preparation under way to stop; a new one for each preparation.
    std::stop_source stop_;
    // The step on the panel (main thread only).
    platform::models::ModelDownloads::StepView step_;
    bool fetched_ = false;  // the preparation got past its download
    std::thread worker_;
};

}  // namespace platform::llm
