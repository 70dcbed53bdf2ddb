#pragma once
// Scenes by build index, each built in code. A load requested during a frame replaces the
// current scene at the end of that frame, after every routine and callback of the frame ran.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    void Register(int buildIndex, std::string name, Builder builder);
    bool IsRegistered(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    // Requests the load; it happens at the end of the current frame. Unknown indices are refused.
    bool LoadScene(int buildIndex);
    // Replaces the current scene now (start-up and tests). Called from game code (a callback such
    // as OnEnable during SetActive or Awake during a scene build, a listener, a routine), whose
    // callers further up still hold objects of the scene, it becomes a LoadScene: the scene is
    // replaced at the end of the frame.
    bool LoadSceneImmediate(int buildIndex);
    Scene* GetActiveScene() const { return active_.get(); }
    bool HasPendingLoad() const { return pending_.has_value(); }
    // Raised after a scene was built and its objects were awakened.
    Event<Scene*> sceneLoaded;

    // Static access through the current application.
    static SceneManager& Instance();
    static Scene* ActiveScene();
    static bool Load(int buildIndex) { return Instance().LoadScene(buildIndex); }

    void ApplyPendingLoad();
    void UnloadAll();
    // An empty, unregistered scene, so objects can be made before any load (tests, tools).
    void SetEmptyScene();

private:
    void Replace(int buildIndex);

    struct Entry {
        std::string name;
        Builder builder;
    };
    static constexpr int kUnloadRounds = 16;
    std::map<int, Entry> scenes_;
    std::unique_ptr<Scene> active_;
    std::optional<int> pending_;
};

}  // namespace engine
