#pragma once
// Finds and calls the receivers of an interface event: every live component of an object that
// implements the handler interface, or those of the nearest parent that has one.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

class ExecuteEvents {
public:
    static bool IsLive(const Component* component) {
        if (!component || component->IsDestroyed() || !component->gameObject()) return false;
        if (!component->gameObject()->activeInHierarchy()) return false;
        auto* b = dynamic_cast<const Behaviour*>(component);
        return !b || b->enabled();
    }

    template <class T>
    static bool CanHandle(const GameObject* go) {
        if (!go || go->IsDestroyed()) return false;
        for (const auto& c : go->components())
            if (dynamic_cast<T*>(c.get()) && IsLive(c.get())) return true;
        return false;
    }

    // The object itself or the nearest ancestor that can handle T; null when none can.
    template <class T>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
            if (CanHandle<T>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

    // Calls f on every live T of the object; true when there was one.
    template <class T, class F>
    static bool Execute(GameObject* go, F&& f) {
        if (!go || go->IsDestroyed()) return false;
        std::vector<T*> handlers;
        for (const auto& c : go->components())
            if (auto* h = dynamic_cast<T*>(c.get()); h && IsLive(c.get())) handlers.push_back(h);
        // Gather first: a handler may add or remove components of the object.
        std::vector<Ref<Component>> alive;
        for (auto* h : handlers) alive.emplace_back(dynamic_cast<Component*>(h));
        for (std::size_t i = 0; i < handlers.size(); ++i)
            if (alive[i].get() && IsLive(alive[i].get())) f(*handlers[i]);
        return !handlers.empty();
    }

    // Execute on the nearest object that can handle T; returns that object or null.
    template <class T, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* target = GetEventHandler<T>(go);
        if (target) Execute<T>(target, f);
        return target;
    }
};

}  // namespace engine
