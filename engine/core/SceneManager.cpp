/*
 * Swaps the active scene for one made by a registered builder. A request only stores an index in
 * pending_; ApplyPendingLoad takes it out and calls Replace, which unloads the old scene, builds
 * the new one and raises sceneLoaded. LoadSceneImmediate goes straight to Replace unless game code
 * is on the call stack.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Application.h"
#include "engine/core/Guarded.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    scenes_[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        LogError("scene " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    // One index is held, so the last request wins: asking for 2 and then 5 loads only 5.
    pending_ = buildIndex;
    return true;
}

void SceneManager::UnloadAll() {
    if (!active_) return;
    // OnDestroy may make new objects in the scene that is going; they go the same way as the
    // rest (OnDisable, OnDestroy, routines stopped) in the next round. Objects that keep making
    // objects are cut off after a bounded number of rounds: the scene then refuses new roots.
    for (int round = 0; round < kUnloadRounds; ++round) {
        // This is a copy of the root list, so objects made by callbacks during the loop wait for
        // the next round.
        const auto roots = active_->GetRootGameObjects();
        if (roots.empty()) break;
        for (GameObject* root : roots) Destroy(root);
        if (round + 1 == kUnloadRounds) {
            LogError("unloading scene " + active_->name() + ": objects kept making objects while destroyed; no more are made");
            active_->closed_ = true;
            for (GameObject* root : active_->GetRootGameObjects()) Destroy(root);
        }
    }
    if (auto* app = Application::Current()) app->FreeDestroyed();
    active_.reset();
}

bool SceneManager::LoadSceneImmediate(int buildIndex) {
    if (!IsRegistered(buildIndex)) {
        LogError("scene " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    if (InGameCode() || Lifecycle::Deferred()) {
        LogWarning("scene " + std::to_string(buildIndex) +
                   " is asked for at once from inside game code; it is loaded at the end of the frame");
        pending_ = buildIndex;
        return true;
    }
    Replace(buildIndex);
    return true;
}

void SceneManager::Replace(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    // Drops requests made before this load. One made from here on, by OnDestroy, the builder or a
    // listener, stays pending for the next ApplyPendingLoad.
    pending_.reset();
    UnloadAll();
    // The new scene becomes active before its builder runs, so ActiveScene already returns it
    // during the build.
    active_ = std::make_unique<Scene>(it->second.name, buildIndex);
    Guarded("building scene " + it->second.name, [&] {
        BuildScope scope;
        it->second.builder(*active_);
    });
    sceneLoaded.Invoke(active_.get());
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    const int index = *pending_;
    pending_.reset();
    Replace(index);
}

SceneManager& SceneManager::Instance() {
    Application* app = Application::Current();
    // Without an application, callers share this fallback manager, which starts with no scenes
    // registered.
    static SceneManager orphan;
    return app ? app->scenes() : orphan;
}

Scene* SceneManager::ActiveScene() {
    Application* app = Application::Current();
    return app ? app->scenes().GetActiveScene() : nullptr;
}

void SceneManager::SetEmptyScene() { active_ = std::make_unique<Scene>("Empty", -1); }

}  // namespace engine
