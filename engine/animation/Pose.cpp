/*
 * Stores per-bone offsets from rest; reading an index outside the list gives the rest values,
 * matching the ignored writes.
 */
#include "engine/animation/Pose.h"

namespace engine {

// A negative count gives an empty pose rather than wrapping to a huge size.
Pose::Pose(int boneCount) : bones_(static_cast<std::size_t>(boneCount > 0 ? boneCount : 0)) {}

void Pose::Rotate(int bone, const Quaternion& fromRest) {
    if (!Valid(bone)) return;
    Bone& b = bones_[static_cast<std::size_t>(bone)];
    b.rotation = Quaternion::Normalize(fromRest);
    // Marks the bone as set even for an identity rotation, so "posed at rest" stays distinct from
    // "not posed".
    b.touched = true;
}

void Pose::Move(int bone, const Vector3& offsetFromRest) {
    if (!Valid(bone)) return;
    Bone& b = bones_[static_cast<std::size_t>(bone)];
    b.offset = offsetFromRest;
    b.touched = true;
}

bool Pose::touched(int bone) const { return Valid(bone) && bones_[static_cast<std::size_t>(bone)].touched; }

Quaternion Pose::rotation(int bone) const {
    return Valid(bone) ? bones_[static_cast<std::size_t>(bone)].rotation : Quaternion::identity;
}

Vector3 Pose::offset(int bone) const { return Valid(bone) ? bones_[static_cast<std::size_t>(bone)].offset : Vector3::zero; }

void Pose::Clear() {
    for (Bone& b : bones_) b = Bone{};
}

}  // namespace engine
