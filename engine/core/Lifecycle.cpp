/*
 * Compares what a component should be, given its object's active state and its own enabled flag,
 * with the awoken_ and live_ flags that record what it was last told, and runs the callbacks that
 * close the gap. Refresh settles the active flags of a whole subtree first, then hands the
 * components to Sync. While buildDepth_ is above 0 the flags are still computed but no callback
 * runs; the last BuildScope to close refreshes the active scene's roots.
 */
#include "engine/core/Lifecycle.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {

int Lifecycle::buildDepth_ = 0;

namespace {

void Collect(GameObject& object, std::vector<GameObject*>& out) {
    if (object.IsDestroyed()) return;
    out.push_back(&object);
    for (int i = 0; i < object.transform()->childCount(); ++i) Collect(*object.transform()->GetChild(i)->gameObject(), out);
}
}  // namespace

bool Lifecycle::Deferred() { return buildDepth_ > 0; }

void Lifecycle::Sync(Component& c) {
    if (buildDepth_ > 0) return;
    GameObject* go = c.gameObject_;
    if (!go || c.IsDestroyed()) return;
    if (go->activeInHierarchy() && !c.awoken_) {
        // Set before the call, so a Sync reached from inside Awake does not call it again; an
        // Awake that throws is not retried either.
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
        if (c.IsDestroyed() || !c.gameObject_) return;
    }
    // Read after Awake, which may have disabled the component or deactivated its object.
    const bool want = go->activeInHierarchy() && c.IsEnabledSelf();
    if (want && !c.live_) {
        c.live_ = true;
        // It joins the frame's callback lists at the start of the next pass.
        if (auto* app = Application::Current()) app->dispatch_.Invalidate();
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
        if (c.gameObject_) c.gameObject_->transform()->OnStructureChanged();
    } else if (!want && c.live_) {
        c.live_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
        if (c.gameObject_) c.gameObject_->transform()->OnStructureChanged();
    }
    // Disabling the component alone does not stop its routines here; an inactive object does.
    if (!go->activeInHierarchy()) {
        if (auto* b = dynamic_cast<Behaviour*>(&c))
            if (auto* app = Application::Current()) app->routines().StopAll(b);
    }
}

void Lifecycle::RecomputeFlags(GameObject& object, bool parentActive) {
    object.activeInHierarchy_ = object.activeSelf_ && parentActive && !object.IsDestroyed();
    for (int i = 0; i < object.transform()->childCount(); ++i)
        RecomputeFlags(*object.transform()->GetChild(i)->gameObject(), object.activeInHierarchy_);
}

void Lifecycle::Refresh(GameObject& root) {
    Transform* parent = root.transform()->parent();
    const bool parentActive = parent ? parent->gameObject()->activeInHierarchy() : true;
    std::vector<GameObject*> objects;
    // Listed up front, because callbacks may change the hierarchy while the objects are walked.
    Collect(root, objects);
    RecomputeFlags(root, parentActive);
    if (buildDepth_ > 0) return;
    for (GameObject* go : objects) {
        if (go->IsDestroyed()) continue;
        // Index loop: a callback may add components, which then sync themselves.
        for (size_t i = 0; i < go->components_.size(); ++i) Sync(*go->components_[i]);
    }
}

BuildScope::BuildScope() { ++Lifecycle::buildDepth_; }

BuildScope::~BuildScope() {
    // With two nested scopes the inner one takes the depth from 2 to 1 and returns; the outer one
    // reaches 0 and refreshes.
    if (--Lifecycle::buildDepth_ > 0) return;
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    for (GameObject* root : scene->GetRootGameObjects())
        if (!root->IsDestroyed()) Lifecycle::Refresh(*root);
}

}  // namespace engine
