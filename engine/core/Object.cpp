/*
 * Ties an object to the shared handle its references read through: made on first request, swapped
 * by AdoptHandle, and nulled on release or destruction.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
Object::Object() = default;

const std::shared_ptr<ObjectHandle>& Object::Handle() const {
    // A handle first made after release starts out null, so a late Ref reads null too.
    if (!handle_) handle_ = std::make_shared<ObjectHandle>(ObjectHandle{released_ ? nullptr : const_cast<Object*>(this)});
    return handle_;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    // Another object may have adopted this handle; its target must then stay.
    if (handle_ && handle_->target == this) handle_->target = nullptr;
}

void Object::AdoptHandle(std::shared_ptr<ObjectHandle> handle) {
    if (handle_ && handle_->target == this) handle_->target = nullptr;
    handle_ = std::move(handle);
    handle_->target = this;
    released_ = false;
}

void Object::ReleaseHandle() {
    released_ = true;
    if (handle_ && handle_->target == this) handle_->target = nullptr;
}

namespace detail {
HandleMap*& ActiveCloneMap() {
    thread_local HandleMap* map = nullptr;
    return map;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && out) ? out : mangled;
    // The demangler allocates with malloc; free accepts the null of a failed call.
    std::free(out);
    return name;
}
}  // namespace detail

}  // namespace engine
