#pragma once
// A piece of behaviour or data attached to a game object. The engine calls the lifecycle
// callbacks; every concrete type derives through Cloneable so that Instantiate can copy it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    // A copy starts detached and unawakened: Instantiate attaches it and runs its callbacks.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) { return *this; }
    ~Component() override = default;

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
    virtual void OnApplicationPause(bool /*paused*/) {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual std::string TypeName() const = 0;
    // Components without an enabled switch (transforms, plain data) count as enabled.
    virtual bool IsEnabledSelf() const { return true; }

    // True between OnEnable and OnDisable.
    bool IsLive() const { return live_; }
    bool HasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Application;
    friend class Lifecycle;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
};

namespace detail {
std::string Demangle(const char* mangled);
}

class Behaviour;

// Gives a component type its Clone (from the copy constructor) and its type name.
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
};

}  // namespace engine
