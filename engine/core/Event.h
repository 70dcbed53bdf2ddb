#pragma once
// An observer list. Listeners run in the order they were added. Persistent listeners (bound to a
// component method when the scene is built) are copied with the component and survive
// RemoveAllListeners; run-time listeners are neither copied nor kept. Adding or removing
// listeners while the event runs is safe: the running call sees the list as it was, minus
// listeners removed meanwhile. A listener that throws is logged and the others still run.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Event {
public:
    using ListenerId = int;

    Event() = default;
    Event(const Event& other) { CopyPersistent(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            for (auto& l : listeners_) l->removed = true;
            listeners_.clear();
            CopyPersistent(other);
        }
        return *this;
    }

    ListenerId AddListener(std::function<void(Args...)> fn) {
        auto l = std::make_shared<Listener>();
        l->id = nextId_++;
        l->runtime = std::move(fn);
        listeners_.push_back(l);
        return l->id;
    }

    template <class T>
    ListenerId AddPersistentListener(Ref<T> target, void (T::*method)(Args...)) {
        auto l = std::make_shared<Listener>();
        l->id = nextId_++;
        l->persistent = true;
        l->target = Ref<Object>(target.get());
        l->call = [method](Object* o, Args... args) { (static_cast<T*>(o)->*method)(args...); };
        listeners_.push_back(l);
        return l->id;
    }

    // A persistent listener that calls a function with its target, for bindings a method
    // pointer cannot express (fixed arguments and the like).
    template <class T>
    ListenerId AddPersistentListener(Ref<T> target, std::function<void(T*, Args...)> fn) {
        auto l = std::make_shared<Listener>();
        l->id = nextId_++;
        l->persistent = true;
        l->target = Ref<Object>(target.get());
        l->call = [fn](Object* o, Args... args) { fn(static_cast<T*>(o), args...); };
        listeners_.push_back(l);
        return l->id;
    }

    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                listeners_.erase(it);
                return;
            }
        }
    }

    // Removes the run-time listeners; persistent ones stay.
    void RemoveAllListeners() {
        std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) {
            if (l->persistent) return false;
            l->removed = true;
            return true;
        });
    }

    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& l : snapshot) {
            if (l->removed) continue;
            Guarded("event listener", [&] {
                if (l->persistent) {
                    if (Object* target = l->target.get()) l->call(target, args...);
                } else if (l->runtime) {
                    l->runtime(args...);
                }
            });
        }
    }

    size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Listener {
        ListenerId id = 0;
        bool persistent = false;
        bool removed = false;
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
        std::function<void(Args...)> runtime;
    };

    void CopyPersistent(const Event& other) {
        nextId_ = other.nextId_;
        for (const auto& l : other.listeners_) {
            if (!l->persistent) continue;
            auto copy = std::make_shared<Listener>();
            copy->id = l->id;
            copy->persistent = true;
            copy->target = l->target;  // remapped when copied inside Instantiate
            copy->call = l->call;
            listeners_.push_back(copy);
        }
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
