#pragma once
// One application's physics: a Bullet world that holds a collision object for every live
// collider, made on first use and hooked into the application's fixed step; it is dropped with
// the application. Colliders add and remove themselves; SyncTransforms copies the scene's
// transforms into Bullet (and remakes a shape whose size or scale changed). The world is a
// dynamics world from the start, so rigid bodies and a character controller join it later
// without changing how colliders and queries work. Owns every Bullet object it holds.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionConfiguration;
class btDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace engine {

class Application;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running application, made and hooked into its frame on first use; null
    // while no application runs.
    static PhysicsWorld* Current();
    // The running application's world if it has one; never makes one (for colliders going away,
    // also while the application shuts down).
    static PhysicsWorld* Find();

    void Add(Collider* collider);
    void Remove(Collider* collider);
    int colliderCount() const { return static_cast<int>(bodies_.size()); }

    // Brings every collision object to its collider's transform, scale and layer.
    void SyncTransforms();
    // The queries as Physics describes them, against the world as last synced.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const;
    bool CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask, Physics::Triggers triggers) const;

    // One fixed step of the simulation.
    void Step(float fixedDeltaTime);

private:
    struct Body {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        Vector3 scale;
        std::size_t shapeKey = 0;
        int layer = -1;
        bool inWorld = false;
    };
    void Sync(Collider* collider, Body& body);
    void Insert(Body& body, int layer);
    void Take(Body& body);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    // In the order the colliders went live, so equal hits resolve the same way every run.
    std::vector<Collider*> order_;
    std::unordered_map<const Collider*, Body> bodies_;
};

}  // namespace engine
