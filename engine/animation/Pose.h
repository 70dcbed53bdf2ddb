#pragma once
// One sampled pose of a skeleton: for each bone of a controller's bone list, a rotation and a
// position offset relative to the bone's rest placement, and whether the sample set it at all.
// Clips write into it; the animator mixes poses of states and layers and puts the result on bones.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Pose {
public:
    explicit Pose(int boneCount = 0);

    int boneCount() const { return static_cast<int>(bones_.size()); }
    // Writes outside the bone list are ignored, so a clip made for a larger rig still plays.
    void Rotate(int bone, const Quaternion& fromRest);
    // Degrees applied z, then x, then y, like a transform's Euler angles.
    void RotateEuler(int bone, const Vector3& degrees) { Rotate(bone, Quaternion::Euler(degrees)); }
    void Move(int bone, const Vector3& offsetFromRest);

    bool touched(int bone) const;
    Quaternion rotation(int bone) const;
    Vector3 offset(int bone) const;
    // Back to "nothing set", keeping the size.
    void Clear();

private:
    struct Bone {
        Quaternion rotation = Quaternion::identity;
        Vector3 offset = Vector3::zero;
        bool touched = false;
    };
    bool Valid(int bone) const { return bone >= 0 && bone < boneCount(); }
    std::vector<Bone> bones_;
};

}  // namespace engine
