#pragma once
// One application's physics: a Bullet dynamics world that holds a collision object for every
// live collider and a rigid body for every live Rigidbody, made on first use and hooked into
// the application's fixed step; it is dropped with the application. Colliders and bodies add
// and remove themselves; SyncTransforms copies the scene's transforms into Bullet (and remakes
// a shape whose size or scale changed); each fixed step simulates the bodies and writes their
// placement back to their transforms. Owns every Bullet object it holds. The body sync and the
// step are PhysicsWorld.cpp; the queries (rays, overlaps, sweeps) are PhysicsQueries.cpp.
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionConfiguration;
class btCompoundShape;
class btDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSphereShape;

namespace engine {

class Application;
class GameObject;
class Rigidbody;
class Transform;

class PhysicsWorld {
public:
    // Hooks the world into the application's fixed steps (sync, then step). It is one of the
    // application's services (engine/services/EngineServices.h).
    explicit PhysicsWorld(Application& app);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running application; null while no application runs, when it was made
    // without one, and from the moment the application begins to shut down.
    static PhysicsWorld* Current();
    // The same; kept for the callers that only look (colliders going away, queries).
    static PhysicsWorld* Find() { return Current(); }

    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    int colliderCount() const { return static_cast<int>(bodies_.size()); }
    int rigidbodyCount() const { return static_cast<int>(dynamics_.size()); }

    // Brings every collision object to its collider's transform, scale and layer, and every
    // rigid body to its settings, its parts and the forces waiting for it.
    void SyncTransforms();
    // The queries as Physics describes them, against the world as last synced.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const;
    bool CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask, Physics::Triggers triggers) const;
    bool CheckSphere(const Vector3& center, float radius, int layerMask, Physics::Triggers triggers) const;

    // What the character controller asks: an upright capsule (world radius, whole height)
    // swept between two centres, or held at one, against every solid collider except those on
    // `self` and below it.
    struct SweepHit {
        Collider* collider = nullptr;
        Vector3 point;
        Vector3 normal;
        float fraction = 1;  // of the way from the start to the end
    };
    bool SweepCapsule(float radius, float height, const Vector3& from, const Vector3& to, const Transform* self,
                      SweepHit& hit) const;
    // The first solid collider (not on `self` or below it) on the segment.
    bool SolidRay(const Vector3& from, const Vector3& to, const Transform* self, SweepHit& hit) const;
    // The shortest move found that takes the capsule out of the solid colliders it overlaps;
    // zero when it overlaps none.
    Vector3 Depenetration(float radius, float height, const Vector3& center, const Transform* self) const;
    // Brings one collider's object to its transform at once (a controller after its move).
    void SyncCollider(Collider* collider);

    // One fixed step of the simulation, then the bodies' placement and velocity written back.
    void Step(float fixedDeltaTime);

private:
    // One solid collider inside a rigid body, placed in the body's own frame.
    struct Part {
        const btCollisionShape* shape = nullptr;
        Vector3 position;
        Quaternion rotation;
    };
    // Whether the compound already holds these parts where they stand (within rounding, which
    // the round trip through a turning body's frame always adds).
    static bool SameParts(const std::vector<Part>& a, const std::vector<Part>& b);
    struct Body {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        Vector3 scale;
        std::size_t shapeKey = 0;
        int layer = -1;
        bool inWorld = false;
        Rigidbody* owner = nullptr;  // the body whose compound holds the shape, if any
    };
    struct Dynamic {
        std::unique_ptr<btCompoundShape> compound;
        // A body without solid colliders still falls; this stands in as its shape and is
        // never reported by any query.
        std::unique_ptr<btSphereShape> placeholder;
        std::unique_ptr<btRigidBody> body;
        std::vector<Part> wanted;  // the parts found by this sync
        std::vector<Part> held;    // the parts the compound holds
        Vector3 writtenPosition;
        Quaternion writtenRotation;
        bool written = false;
        int layer = -1;
        bool inWorld = false;
        bool kinematic = false;
        bool gravity = true;
        float mass = -1;
    };
    void Sync(Collider* collider, Body& body);
    void Sync(Rigidbody* rigidbody, Dynamic& dynamic);
    void WriteBack();
    // The live body whose shape the collider is part of (what attachedRigidbody finds, minus
    // triggers and controllers), found without a component search.
    Rigidbody* OwnerOf(const Collider* collider) const;
    void Insert(Body& body, int layer);
    void Take(Body& body);
    // Takes the collider's shape out of the rigid body that holds it (before the shape goes).
    void Detach(Body& body);
    void Take(Dynamic& dynamic);
    // The compound, or the placeholder (which meets nothing) while the body has no parts.
    void SetShape(Dynamic& dynamic);

    Application& app_;
    int systemId_ = 0;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    // In the order the colliders and bodies went live, so equal hits resolve the same way and
    // the simulation runs the same every run.
    std::vector<std::pair<Collider*, Body*>> order_;
    std::unordered_map<const Collider*, Body> bodies_;  // nodes stay put, so order_ may point in
    std::vector<Rigidbody*> bodyOrder_;
    std::unordered_map<const Rigidbody*, Dynamic> dynamics_;
    // The first live body of each object that has one.
    std::unordered_map<const GameObject*, Rigidbody*> bodyObjects_;
};

}  // namespace engine
