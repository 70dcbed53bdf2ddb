#pragma once
// What a ray cast found: the point, the surface normal there, how far along the ray, and the
// collider that was hit (null when nothing was).
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
};

}  // namespace engine
