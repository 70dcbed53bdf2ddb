#pragma once
// The base of everything that lives in a scene: game objects and their components. An object
// owns a shared handle that every Ref to it holds; destroying the object clears the handle, so
// references read null at once while the memory itself stays valid until the end of the frame.
// The handle is made when the first Ref is, so an object nobody refers to costs no handle.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct ObjectHandle {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    // A copy is a new object: it gets its own handle.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // True from the moment Destroy was called on this object (or an ancestor).
    bool IsDestroyed() const { return destroyed_; }
    const std::shared_ptr<ObjectHandle>& Handle() const;
    bool HasHandle() const { return handle_ != nullptr; }

protected:
    friend class GameObject;
    friend class ObjectRegistry;
    void AdoptHandle(std::shared_ptr<ObjectHandle> handle);
    void MarkDestroyed() { destroyed_ = true; }
    void ReleaseHandle();

private:
    mutable std::shared_ptr<ObjectHandle> handle_;
    bool destroyed_ = false;
    bool released_ = false;  // references read null from now on
};

// Destroys a game object with its subtree, or removes a component from its object. Takes effect
// at once for every later query; memory is freed at the end of the frame. Destroying twice is
// harmless, and so is destroying nothing.
void Destroy(Object* object);

}  // namespace engine
