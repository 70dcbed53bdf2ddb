#include "engine/nav/AIPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"

namespace engine {

namespace {
// Closer than this counts as there: float error must not keep a walk from ending.
constexpr float kArrived = 1e-4f;
// A grounded walker is pressed down at this speed, so it keeps touching the floor and stays
// grounded from one move to the next.
constexpr float kGroundedFall = -2.0f;

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
}  // namespace

void AIPath::SetPath(const Path& path) {
    ClearPath();
    if (path.error || path.vectorPath.empty()) return;
    waypoints_ = path.vectorPath;
}

void AIPath::ClearPath() {
    waypoints_.clear();
    next_ = 0;
    reachedEnd_ = false;
}

float AIPath::remainingDistance() const {
    if (next_ >= waypoints_.size()) return 0.0f;
    float left = Flat(transform()->position(), waypoints_[next_]);
    for (std::size_t i = next_ + 1; i < waypoints_.size(); ++i) left += Flat(waypoints_[i - 1], waypoints_[i]);
    return left;
}

Vector3 AIPath::Advance(const Vector3& from, float distance) {
    Vector3 at = from;
    while (distance > 0.0f && next_ < waypoints_.size()) {
        const Vector3 to = waypoints_[next_];
        const float d = Flat(at, to);
        if (d <= distance) {
            at = to;
            distance -= d;
            ++next_;
        } else {
            at = at + (to - at) * (distance / d);
            distance = 0.0f;
        }
    }
    return at;
}

void AIPath::Update() {
    velocity_ = Vector3::zero;
    const float dt = Time::deltaTime();
    if (waypoints_.empty() || reachedEnd_ || dt <= 0.0f) return;
    Transform* self = transform();
    const Vector3 before = self->position();
    // Never past the point endReachedDistance short of the end, so the walk stops there exactly.
    const float step = std::min(maxSpeed * dt, remainingDistance() - endReachedDistance);
    if (step <= kArrived) {
        reachedEnd_ = true;
        return;
    }
    const Vector3 at = Advance(before, step);
    const Vector3 flat(at.x - before.x, 0.0f, at.z - before.z);
    CharacterController* controller = GetComponent<CharacterController>();
    if (controller && controller->isActiveAndEnabled()) {
        fallSpeed_ = controller->isGrounded() ? kGroundedFall : std::min(fallSpeed_, 0.0f) + gravity * dt;
        controller->Move(flat + Vector3(0.0f, fallSpeed_ * dt, 0.0f));
    } else {
        self->SetPosition(at);
    }
    // Measured from where the walker now stands: one held up by a wall has not arrived.
    if (remainingDistance() - endReachedDistance <= kArrived) reachedEnd_ = true;

    if (enableRotation && flat.SqrMagnitude() > 1e-10f)
        self->SetRotation(Quaternion::RotateTowards(self->rotation(), Quaternion::LookRotation(flat), rotationSpeed * dt));
    velocity_ = (self->position() - before) / dt;
}

void AIPath::OnDisable() { velocity_ = Vector3::zero; }

}  // namespace engine
