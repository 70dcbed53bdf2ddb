#pragma once
// A piece of behaviour or data attached to a game object. The engine calls the lifecycle
// callbacks; every concrete type derives through Cloneable so that Instantiate can copy it and
// the frame loop knows which per-frame callbacks it defines.
//
// The lifecycle, in order (Lifecycle.cpp brings a component in line; Application::Step runs the
// frame):
// - Awake: once, when the object is first active in the hierarchy; during AddComponent on an
//   active object, during Instantiate of an active copy, or when the outermost BuildScope of a
//   scene closes (parents before children). Runs even if the behaviour is disabled.
// - OnEnable: every time the component becomes active in the hierarchy and enabled.
// - Start: once, right before the component's first FixedUpdate, Update or LateUpdate, in the
//   first pass that runs after it became live; a component added during Update gets Start before
//   its first LateUpdate of the same frame.
// - FixedUpdate (each fixed step, 0 or more a frame), Update (each frame), LateUpdate (each
//   frame, after every Update, routine and tween): live components only, in hierarchy order.
//   A component enabled or added during a pass is first called in the next pass; one disabled or
//   destroyed during a pass is not called again in it.
// - OnDisable: every time it stops being active and enabled (also first thing on destroy).
// - OnDestroy: once, when it or its object is destroyed, only if it was awoken. Destroy is
//   immediate: later lookups and every Ref read null; memory is freed at the end of the frame.
// Inside any callback a component may destroy itself, its object or others, instantiate, add
// components, reparent and start or stop routines (routines need an active object). A component
// added to an object that is being destroyed is destroyed with it, never awoken. An exception
// ends that one callback, logged (Guarded.h).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// The per-frame callbacks a component type defines, as bits; the frame loop visits a component
// only in the passes of the callbacks it defines (and, until it has started, in all of them, so
// that Start runs in the first pass).
enum FrameCallbackBits : uint8_t {
    kFixedUpdateCallback = 1,
    kUpdateCallback = 2,
    kLateUpdateCallback = 4,
    kStartCallback = 8,
    kEveryFrameCallback = 15,
};

class Component : public Object {
public:
    Component() = default;
    // A copy starts detached and unawakened: Instantiate attaches it and runs its callbacks.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) { return *this; }
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    bool CompareTag(const std::string& tag) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual std::string TypeName() const = 0;
    // Components without an enabled switch (transforms, plain data) count as enabled.
    virtual bool IsEnabledSelf() const { return true; }
    // Which of Start, FixedUpdate, Update and LateUpdate the type overrides (Cloneable works it
    // out); a type that does not say is visited for all of them.
    virtual uint8_t DefinedCallbacks() const { return kEveryFrameCallback; }

    // True between OnEnable and OnDisable.
    bool IsLive() const { return live_; }
    bool HasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Application;
    friend class Lifecycle;
    friend class FrameDispatch;
    // The flags first: they fit in the padding at the end of Object.
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    uint8_t callbacks_ = 0;  // DefinedCallbacks(), kept by the frame's callback lists
    uint8_t listed_ = 0;     // the passes whose list holds this component
    GameObject* gameObject_ = nullptr;
};

namespace detail {
std::string Demangle(const char* mangled);
}

namespace detail {
// True unless T (or a base between it and Component) overrides the callback; a callback it
// overrides out of reach (private) counts as overridden.
#define CH_INHERITS_CALLBACK(NAME)                                                               \
    template <class T>                                                                          \
    constexpr bool Inherits##NAME() {                                                           \
        if constexpr (requires { &T::NAME; }) return std::is_same_v<decltype(&T::NAME), void (Component::*)()>; \
        else return false;                                                                      \
    }
CH_INHERITS_CALLBACK(Start)
CH_INHERITS_CALLBACK(FixedUpdate)
CH_INHERITS_CALLBACK(Update)
CH_INHERITS_CALLBACK(LateUpdate)
#undef CH_INHERITS_CALLBACK

template <class T>
constexpr uint8_t CallbacksOf() {
    return (InheritsStart<T>() ? 0 : kStartCallback) | (InheritsFixedUpdate<T>() ? 0 : kFixedUpdateCallback) |
           (InheritsUpdate<T>() ? 0 : kUpdateCallback) | (InheritsLateUpdate<T>() ? 0 : kLateUpdateCallback);
}
}  // namespace detail

class Behaviour;

// Gives a component type its Clone (from the copy constructor), its type name and the list of
// per-frame callbacks it defines. A type deriving from a concrete component goes through
// Cloneable again (Cloneable<Derived, Concrete>), or it would be copied and dispatched as its base.
template <class Derived, class Base = Behaviour>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string TypeName() const override {
        static const std::string name = detail::Demangle(typeid(Derived).name());
        return name;
    }
    uint8_t DefinedCallbacks() const override { return detail::CallbacksOf<Derived>(); }
};

}  // namespace engine
