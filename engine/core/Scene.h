#pragma once
// One loaded scene: it owns its root objects, in order. Scenes are built in code by the builder
// registered with the SceneManager.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

    // Visits every object of the scene in hierarchy order (see GameObject::VisitTree).
    template <class F>
    void Visit(bool includeInactive, F&& visit) const {
        for (size_t i = 0; i < roots_.size(); ++i)
            if (!roots_[i]->VisitTree(includeInactive, visit)) return;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit(includeInactive, [&](const GameObject& go) {
            for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend void Destroy(Object* object);
    friend GameObject* Instantiate(const GameObject* original, Transform* parent);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    // Set at the end of an unload that could not finish: no new roots are taken.
    bool closed_ = false;
};

}  // namespace engine
