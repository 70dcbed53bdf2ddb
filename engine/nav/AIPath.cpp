#include "engine/nav/AIPath.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace engine {

namespace {
// Closer than this counts as there: float error must not keep a walk from ending.
constexpr float kArrived = 1e-4f;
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
    float left = Vector3::Distance(transform()->position(), waypoints_[next_]);
    for (std::size_t i = next_ + 1; i < waypoints_.size(); ++i) left += Vector3::Distance(waypoints_[i - 1], waypoints_[i]);
    return left;
}

void AIPath::Update() {
    velocity_ = Vector3::zero;
    const float dt = Time::deltaTime();
    if (waypoints_.empty() || reachedEnd_ || dt <= 0.0f) return;
    Transform* self = transform();
    const Vector3 before = self->position();
    const float remaining = remainingDistance();
    // Never past the point endReachedDistance short of the end, so the walk stops there exactly.
    float left = std::min(maxSpeed * dt, remaining - endReachedDistance);
    if (left <= kArrived) {
        reachedEnd_ = true;
        return;
    }
    const float walked = left;
    Vector3 at = before;
    while (left > 0.0f && next_ < waypoints_.size()) {
        const Vector3 to = waypoints_[next_];
        const float d = Vector3::Distance(at, to);
        if (d <= left) {
            at = to;
            left -= d;
            ++next_;
        } else {
            at = at + (to - at) * (left / d);
            left = 0.0f;
        }
    }
    self->SetPosition(at);
    if (remaining - walked - endReachedDistance <= kArrived) reachedEnd_ = true;

    const Vector3 flat(at.x - before.x, 0.0f, at.z - before.z);
    if (enableRotation && flat.SqrMagnitude() > 1e-10f)
        self->SetRotation(Quaternion::RotateTowards(self->rotation(), Quaternion::LookRotation(flat), rotationSpeed * dt));
    velocity_ = (self->position() - before) / dt;
}

void AIPath::OnDisable() { velocity_ = Vector3::zero; }

}  // namespace engine
