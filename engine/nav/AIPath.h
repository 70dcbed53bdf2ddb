#pragma once
// Walks its object along a path from the walking grid (handed over by the Seeker or SetPath) at
// maxSpeed, every frame while it is enabled, and stops endReachedDistance before the end
// (distances on the ground plane). With a CharacterController on the object it walks that, which
// slides along what is in the way and falls under gravity; without one it moves the transform
// along the path's points. It turns the object to face the way it walks, at most rotationSpeed
// degrees a second, only while enableRotation is set, so a caller can take over the facing. It
// keeps a copy of the path's points; it owns nothing else.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/nav/Path.h"

namespace engine {

class AIPath : public Cloneable<AIPath> {
public:
    // Metres a second along the path.
    float maxSpeed = 1.5f;
    // Degrees a second of turning about the vertical axis.
    float rotationSpeed = 360.0f;
    bool enableRotation = true;
    // Distance along the path short of its end at which the walk counts as done and stops.
    float endReachedDistance = 0.2f;
    // Metres a second squared of falling, for a walker with a character controller.
    float gravity = -9.81f;

    // Follows path from the object's current position, from its first point on. An error path or
    // an empty one leaves nothing to follow: the object stands.
    void SetPath(const Path& path);
    // Drops the path; the object stands.
    void ClearPath();

    // How far the object actually moved in the last frame, per second; zero while it stands or
    // the follower is off.
    Vector3 velocity() const { return velocity_; }
    bool hasPath() const { return !waypoints_.empty(); }
    // True once the walk came within endReachedDistance of the end; false while walking and
    // without a path.
    bool reachedEndOfPath() const { return reachedEnd_; }
    // The distance left along the path from the object to its end, on the ground plane; 0
    // without a path.
    float remainingDistance() const;

    void Update() override;
    void OnDisable() override;

private:
    // The point `distance` further along the path from `from`, passing the points reached.
    Vector3 Advance(const Vector3& from, float distance);

    std::vector<Vector3> waypoints_;
    // The next point walked towards.
    std::size_t next_ = 0;
    bool reachedEnd_ = false;
    Vector3 velocity_;
    // The controller's downward speed, kept from frame to frame while it falls.
    float fallSpeed_ = 0.0f;
};

}  // namespace engine
