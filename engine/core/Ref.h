#pragma once
// A weak handle to an object or component. It reads as null the moment its target is destroyed,
// so code that keeps references across frames never touches a dead object. Copies made while a
// tree is being instantiated point into the copied tree when their target was copied too.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
using HandleMap = std::unordered_map<const ObjectHandle*, std::shared_ptr<ObjectHandle>>;
// Set only while Instantiate copies a tree; maps the original's handles to the copies'.
HandleMap*& ActiveCloneMap();

inline std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& handle) {
    HandleMap* map = ActiveCloneMap();
    if (map && handle) {
        auto it = map->find(handle.get());
        if (it != map->end()) return it->second;
    }
    return handle;
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : nullptr) {}
    Ref(const Ref& other) : handle_(detail::Remap(other.handle_)) {}
    Ref(Ref&& other) noexcept : handle_(detail::Remap(other.handle_)) { other.handle_.reset(); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : handle_(detail::Remap(other.RawHandle())) {}

    Ref& operator=(const Ref& other) {
        handle_ = detail::Remap(other.handle_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        handle_ = detail::Remap(other.handle_);
        if (&other != this) other.handle_.reset();
        return *this;
    }
    Ref& operator=(T* target) { return *this = Ref(target); }
    Ref& operator=(std::nullptr_t) {
        handle_.reset();
        return *this;
    }

    T* get() const {
        if (!handle_ || !handle_->target) return nullptr;
        return static_cast<T*>(handle_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Whether the target lives; needs no more of T than its name.
    explicit operator bool() const { return handle_ && handle_->target; }

    const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }

    // The target as an interface it implements, or null; T may be only declared here, so a
    // folder can call a component of a folder above it through an interface of its own.
    template <class I>
    I* As() const {
        return handle_ && handle_->target ? dynamic_cast<I*>(handle_->target) : nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const { return static_cast<const void*>(get()) == static_cast<const void*>(other.get()); }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool operator==(const T* other) const { return get() == other; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const { return std::hash<const void*>()(ref.get()); }
};
