#include "engine/core/SceneManager.h"

#include <exception>

#include "engine/core/Application.h"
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
    pending_ = buildIndex;
    return true;
}

void SceneManager::UnloadAll() {
    if (!active_) return;
    for (GameObject* root : active_->GetRootGameObjects()) Destroy(root);
    if (auto* app = Application::Current()) app->FreeDestroyed();
    active_.reset();
}

bool SceneManager::LoadSceneImmediate(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        LogError("scene " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    pending_.reset();
    UnloadAll();
    active_ = std::make_unique<Scene>(it->second.name, buildIndex);
    try {
        BuildScope scope;
        it->second.builder(*active_);
    } catch (const std::exception& ex) {
        LogError("building scene " + it->second.name + " failed: " + ex.what());
    }
    sceneLoaded.Invoke(active_.get());
    return true;
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    const int index = *pending_;
    pending_.reset();
    LoadSceneImmediate(index);
}

SceneManager& SceneManager::Instance() {
    Application* app = Application::Current();
    static SceneManager orphan;
    return app ? app->scenes() : orphan;
}

Scene* SceneManager::ActiveScene() {
    Application* app = Application::Current();
    return app ? app->scenes().GetActiveScene() : nullptr;
}

void SceneManager::SetEmptyScene() { active_ = std::make_unique<Scene>("Empty", -1); }

}  // namespace engine
