#pragma once
// A node of the scene: a name, a tag, a layer, an active switch, a Transform that holds its
// children, and the components it owns. Game objects are made with Create or Instantiate and
// removed with Destroy; nobody else deletes them.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InternedString.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new active object under the parent, or at the root of the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    std::string name;
    InternedString tag;  // "Untagged" unless set
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& other) const { return tag == other; }

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    // Adding a Transform-derived component replaces the object's transform.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>();
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Transform, T>) {
            ReplaceTransform(std::move(component));
        } else {
            Attach(std::move(component));
        }
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // Components destroyed on their own are skipped at once; while the whole object is being
    // destroyed its components still see each other in their OnDisable and OnDestroy.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed() || IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroyed() || IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& go) {
            for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* found = t->gameObject()->GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Slash-separated path of names from the scene root.
    std::string Path() const;

    // Scene-wide finds in hierarchy order, over the active scene.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Visits this object and its descendants depth-first, parent before children; inactive
    // subtrees are skipped unless includeInactive. The visitor returns false to stop.
    template <class F>
    bool VisitTree(bool includeInactive, F&& visit) const {
        if (IsDestroyed()) return true;
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (const auto& child : transform_->children_)
            if (!child->VisitTree(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class Application;
    friend GameObject* Instantiate(const GameObject* original, Transform* parent);
    friend void Destroy(Object* object);

    explicit GameObject(std::string name);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& source, detail::HandleMap& map);
    static void DestroyObject(GameObject& object);
    static void DestroyComponent(Component& component);
    static void Bury(std::unique_ptr<Object> object);
    std::unique_ptr<GameObject> Detach();
    void CompactComponents();
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);

    // The flags first: they share a word with layer.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
};

// Deep-copies an object tree with its components under the parent (or at the scene root),
// keeping the original's local placement. References inside the copy that pointed into the
// original tree point to the copies; references to outside objects stay.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

template <class T>
T* Instantiate(const T* originalComponent, Transform* parent = nullptr) {
    if (!originalComponent) return nullptr;
    const GameObject* source = originalComponent->gameObject();
    GameObject* copy = Instantiate(source, parent);
    if (!copy) return nullptr;
    // The copied component sits at the same position in the copy's component list.
    const auto& from = source->components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == originalComponent) return dynamic_cast<T*>(copy->components()[i].get());
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
