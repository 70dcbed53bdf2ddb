/*
 * Builds, copies, searches and tears down the object trees of a scene. Ownership runs downward: a
 * scene holds its roots, a Transform holds its child objects, and an object holds its components,
 * with the Transform in slot 0. Destroying a tree unlinks and flags it and runs its callbacks at
 * once, but the memory goes through Bury to the Application, so raw pointers outlive the call. A
 * component destroyed on its own is flagged in place and erased later by CompactComponents.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
// Lists the tree in pre-order, parents before children. DestroyObject walks this flat list, so
// callbacks that alter the hierarchy cannot disturb its loops.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i) CollectTree(*t->GetChild(i)->gameObject(), out);
}


}  // namespace

// Hands the object to the application for later deletion. With no current application the
// parameter still owns it, so it is freed when this returns.
void GameObject::Bury(std::unique_ptr<Object> object) {
    if (auto* app = Application::Current()) app->Bury(Application::GraveKey(), std::move(object));
}

// The Transform is made here so that it takes slot 0. ReplaceTransform swaps that slot and
// CloneTree takes the first component it copies as the Transform, so both depend on this order.
GameObject::GameObject(std::string n) : name(std::move(n)) {
    static const InternedString untagged("Untagged");
    tag = untagged;
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

// transform_ can be null here: if copying the first component throws in CloneTree, the half-built
// copy is deleted without one.
GameObject::~GameObject() {
    // Children go first, while their parent still exists for anything that looks up.
    if (transform_) transform_->children_.clear();
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_->parent()) root = root->transform_->parent()->gameObject();
    // scene_ is set on roots alone, which is why the walk goes up first. Once DestroyObject has
    // finished with a tree, its root holds null and this returns null.
    return root->scene_;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        if (parent->gameObject()->IsDestroyed()) {
            LogError("GameObject::Create: " + raw->name + " not made, its parent " + parent->gameObject()->name + " is destroyed");
            return nullptr;
        }
        raw->transform_->parent_ = parent;
        parent->children_.push_back(std::move(object));
        // The new object has no descendants, so its flag can be taken straight from the parent.
        // Under an inactive parent it starts with activeSelf true and activeInHierarchy false.
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    } else {
        Scene* scene = SceneManager::ActiveScene();
        if (!scene || scene->closed_) {
            LogError(scene ? "GameObject::Create while the scene is being unloaded" : "GameObject::Create with no scene loaded");
            return nullptr;
        }
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer and the list entry come before Sync, so Awake and OnEnable can already
    // reach the object and its other components.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (IsDestroyed()) {
        // Added from a callback of the object's own teardown (or later): it shares the object's
        // fate without ever being awoken, so it gets neither Awake nor OnDestroy.
        raw->MarkDestroyed();
        raw->ReleaseHandle();
        return;
    }
    Lifecycle::Sync(*raw);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    if (auto* t = dynamic_cast<Transform*>(raw)) {
        // A unique_ptr to Component does not convert to one to Transform, so ownership is released
        // and wrapped again around the cast pointer.
        component.release();
        ReplaceTransform(std::unique_ptr<Transform>(t));
    } else {
        Attach(std::move(component));
    }
    return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    if (IsDestroyed()) {
        // The object keeps the transform it is being torn down with; the caller's pointer stays
        // valid until the end of the frame.
        replacement->MarkDestroyed();
        replacement->ReleaseHandle();
        Bury(std::move(replacement));
        return;
    }
    Transform* old = transform_;
    replacement->localPosition_ = old->localPosition_;
    replacement->localRotation_ = old->localRotation_;
    replacement->localScale_ = old->localScale_;
    replacement->parent_ = old->parent_;
    replacement->children_ = std::move(old->children_);
    // The children were moved over still pointing at the old transform, and that one is about to
    // be buried.
    for (auto& child : replacement->children_) child->transform_->parent_ = replacement.get();
    replacement->gameObject_ = this;
    transform_ = replacement.get();
    std::unique_ptr<Component> previous = std::move(components_[0]);
    components_[0] = std::move(replacement);
    previous->MarkDestroyed();
    previous->ReleaseHandle();
    // With no owner set, a later DestroyComponent on the old transform returns at once, and the
    // component lookups on it find nothing.
    previous->gameObject_ = nullptr;
    Bury(std::move(previous));
    transform_->OnTransformChanged();
    transform_->OnStructureChanged();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || IsDestroyed()) return;
    activeSelf_ = value;
    Lifecycle::Refresh(*this);
}

std::string GameObject::Path() const {
    std::string path = name;
    // Built from the leaf upward by prepending: for Hand under Arm under Body it goes Hand,
    // Arm/Hand, Body/Arm/Hand.
    for (Transform* t = transform_->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
    return path;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return nullptr;
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        GameObject* found = nullptr;
        scene->Visit(false, [&](const GameObject& go) {
            if (go.name == nameOrPath) found = const_cast<GameObject*>(&go);
            // Returning false at the first match ends the walk, so among equal names the first in
            // hierarchy order wins.
            return found == nullptr;
        });
        return found;
    }
    // For "A/B/C" the root name is "A" and "B/C" is looked up below it. Several roots may share a
    // name, so the loop goes on to the next one when the rest of the path is absent or inactive.
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : scene->GetRootGameObjects()) {
        if (root->name != rootName || !root->activeInHierarchy()) continue;
        Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    // Collects every match before taking the first, so the cost is a full walk of the scene even
    // when the match comes early.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    if (Scene* scene = SceneManager::ActiveScene()) {
        scene->Visit(false, [&](const GameObject& go) {
            if (go.tag == tag) out.push_back(const_cast<GameObject*>(&go));
            return true;
        });
    }
    return out;
}

std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& source, detail::HandleMap& map) {
    std::unique_ptr<GameObject> copy(new GameObject(source.name));
    copy->tag = source.tag;
    copy->layer = source.layer;
    copy->activeSelf_ = source.activeSelf_;
    // Left inactive whatever the source was; Instantiate calls Refresh once the whole copy is
    // linked in.
    copy->activeInHierarchy_ = false;
    // Only what something refers to has a handle, and only those need one in the copy.
    auto adopt = [&map](Object& to, const Object& from) {
        if (!from.HasHandle()) return;
        if (auto it = map.find(from.Handle().get()); it != map.end()) to.AdoptHandle(it->second);
    };
    adopt(*copy, source);
    // Drops the Transform made by the constructor, since the source's own Transform is cloned in
    // the loop below. The pointer to it is cleared with it, so the first clone fills it again.
    copy->components_.clear();
    copy->transform_ = nullptr;
    for (const auto& component : source.components_) {
        if (component->IsDestroyed()) continue;
        std::unique_ptr<Component> c = component->Clone();
        adopt(*c, *component);
        c->gameObject_ = copy.get();
        if (!copy->transform_) copy->transform_ = static_cast<Transform*>(c.get());
        copy->components_.push_back(std::move(c));
    }
    for (const auto& child : source.transform_->children_) {
        if (child->IsDestroyed()) continue;
        auto childCopy = CloneTree(*child, map);
        childCopy->transform_->parent_ = copy->transform_;
        copy->transform_->children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || original->IsDestroyed()) return nullptr;
    if (parent && parent->gameObject()->IsDestroyed()) {
        LogError("Instantiate: " + original->name + " not copied, its parent " + parent->gameObject()->name + " is destroyed");
        return nullptr;
    }
    detail::HandleMap map;
    // All new handles are made before anything is copied, because a component copied early may
    // refer to an object that comes later in the tree.
    original->VisitTree(true, [&](const GameObject& go) {
        if (go.HasHandle()) map[go.Handle().get()] = std::make_shared<ObjectHandle>();
        for (const auto& c : go.components())
            if (!c->IsDestroyed() && c->HasHandle()) map[c->Handle().get()] = std::make_shared<ObjectHandle>();
        return true;
    });
    detail::HandleMap*& active = detail::ActiveCloneMap();
    // The previous map is kept because a copy constructor may itself call Instantiate, and the
    // outer copy must then go on with its own map.
    detail::HandleMap* previous = active;
    active = &map;
    std::unique_ptr<GameObject> copy;
    // Copy constructors are game code too.
    const bool copied = Guarded("Instantiate of " + original->name, [&] { copy = GameObject::CloneTree(*original, map); });
    // Put back before any exit and before Refresh: the map is a local, and references copied by
    // Awake code must not be remapped through it.
    active = previous;
    if (!copied) return nullptr;

    GameObject* raw = copy.get();
    if (parent) {
        raw->transform_->parent_ = parent;
        // The copy is complete before it is linked, so an object can be instantiated under itself
        // without the walk running into its own copy.
        parent->children_.push_back(std::move(copy));
    } else {
        Scene* scene = SceneManager::ActiveScene();
        if (!scene || scene->closed_) {
            LogError("Instantiate of " + original->name + ": no scene takes it");
            return nullptr;
        }
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(copy));
    }
    // Comes last because active state depends on the parent, and callbacks should find the copy
    // already in its place.
    Lifecycle::Refresh(*raw);
    return raw;
}

// Takes the object out of the list that owns it and returns the ownership, or null if no list
// holds it. parent_ and scene_ are left set; DestroyObject clears them after the callbacks, which
// can thus still look upward.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::vector<std::unique_ptr<GameObject>>* container = nullptr;
    if (Transform* parent = transform_->parent_) {
        container = &parent->children_;
    } else if (scene_) {
        container = &scene_->roots_;
    }
    if (!container) return nullptr;
    for (auto it = container->begin(); it != container->end(); ++it) {
        if (it->get() == this) {
            // Moved out first, so that erase removes an empty pointer and does not delete the
            // object.
            std::unique_ptr<GameObject> owned = std::move(*it);
            container->erase(it);
            return owned;
        }
    }
    return nullptr;
}

void GameObject::DestroyObject(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    if (Transform* parent = object.transform_->parent_) parent->OnStructureChanged();
    std::unique_ptr<GameObject> owned = object.Detach();
    // The whole tree is flagged before the first callback, so a callback that calls Destroy on one
    // of its objects returns at once instead of starting a second teardown.
    for (GameObject* go : tree) {
        go->MarkDestroyed();
        go->activeInHierarchy_ = false;
    }
    // Index loops over the component lists: a callback may add components to an object of the
    // tree, which grows the list under the walk. What it adds is never awoken (the object is no
    // longer active), is marked destroyed on arrival and is freed with the object.
    Application* app = Application::Current();
    // Three passes over the tree: every OnDisable runs before the first OnDestroy, and handles are
    // released only after the last OnDestroy, so callbacks can still reach the rest of the tree.
    for (GameObject* go : tree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.live_) {
                // Cleared before the call, so code run by OnDisable already sees the component as
                // not live.
                c.live_ = false;
                Guarded(c, "OnDisable", [&] { c.OnDisable(); });
            }
            if (auto* b = dynamic_cast<Behaviour*>(&c); b && app) app->routines().StopAll(b);
        }
    }
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            // Components on an object that was never active were not awoken, so they get no
            // OnDestroy.
            if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    for (GameObject* go : tree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            go->components_[i]->MarkDestroyed();
            go->components_[i]->ReleaseHandle();
        }
        go->ReleaseHandle();
    }
    if (owned) {
        owned->transform_->parent_ = nullptr;
        owned->scene_ = nullptr;
        Bury(std::move(owned));
    }
}

void GameObject::DestroyComponent(Component& c) {
    GameObject* owner = c.gameObject_;
    if (!owner) return;
    if (&c == owner->transform_) {
        LogError("a Transform cannot be destroyed; destroy its game object instead");
        return;
    }
    // Marked before the callbacks, so a Destroy of the same component from its own OnDisable or
    // OnDestroy does nothing.
    c.MarkDestroyed();
    if (c.live_) {
        c.live_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
        if (owner->transform_) owner->transform_->OnStructureChanged();
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c))
        if (auto* app = Application::Current()) app->routines().StopAll(b);
    if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    c.ReleaseHandle();
    // The component stays in the list (skipped by every lookup) until the end of the frame, so
    // loops over an object's components never see the list shift under them.
    if (auto* app = Application::Current()) app->MarkForCompaction(Application::GraveKey(), owner);
}

void GameObject::CompactComponents() {
    // The current transform stays even when flagged, because the destructor reaches the children
    // through it.
    std::erase_if(components_, [&](const std::unique_ptr<Component>& c) { return c.get() != transform_ && c->IsDestroyed(); });
}

// Null and already destroyed objects are ignored, so repeated calls are harmless. An Object that
// is neither a game object nor a component is left untouched.
void Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        GameObject::DestroyObject(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        GameObject::DestroyComponent(*c);
    }
}

}  // namespace engine
