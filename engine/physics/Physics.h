#pragma once
// The physics queries of the running application's world, the way game code asks them. Each
// query first brings the world up to date with the scene's transforms, so a collider moved or
// made earlier in the same frame is found where it now stands. Layer masks select by the
// colliders' object layers (bit n is layer n); triggers are skipped by rays and included by
// overlap checks only when asked.
#include <limits>

#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {

class Physics {
public:
    // Layer 2 is the one that rays skip unless a mask names it.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance; false (and hit untouched) when there is
    // none or no application runs.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // Whether any collider of the mask overlaps the box (centre, half extents, world axes).
    enum class Triggers { Ignore, Collide };
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents, int layerMask = kDefaultRaycastLayers,
                         Triggers triggers = Triggers::Ignore);
    // Whether any collider of the mask touches the sphere; a radius of zero or less touches nothing.
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
                            Triggers triggers = Triggers::Ignore);
};

}  // namespace engine
