#pragma once
// The skeleton every character, hair style and worn piece is authored on: bone names, parents and
// rest positions (model space, the model standing at the origin facing +z, about 1.2 units tall),
// and the helpers that weight procedural geometry to it. Bone indices are the same in every mesh.
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/BoneWeight.h"

namespace app::assets {

class CharacterRig {
public:
    enum Bone {
        Hips,
        Spine,
        Chest,
        Neck,
        Head,
        UpperArmL,
        LowerArmL,
        HandL,
        UpperArmR,
        LowerArmR,
        HandR,
        UpperLegL,
        LowerLegL,
        FootL,
        UpperLegR,
        LowerLegR,
        FootR,
        kBoneCount
    };

    struct BoneInfo {
        const char* name;
        int parent;  // -1 for the root bone
        engine::Vector3 position;  // rest position in model space
    };

    static const std::array<BoneInfo, kBoneCount>& Bones();
    // The rest position of a bone.
    static engine::Vector3 At(int bone) { return Bones()[static_cast<std::size_t>(bone)].position; }
    // Inverse rest matrices for a renderer standing at the model's origin.
    static std::vector<engine::Matrix4x4> Bindposes();

    // The centre and half-sizes of the head, which the face and hair are laid on.
    static constexpr engine::Vector3 kHeadCentre{0.0f, 0.98f, 0.0f};
    static constexpr engine::Vector3 kHeadRadii{0.26f, 0.24f, 0.245f};

    // Weight that blends from bone a to bone b over the part of a solid between 'start' and 'end'
    // (fractions of its length), for joints that bend smoothly.
    static engine::BoneWeight Joint(int a, int b, float along, float start, float end);
    // Weight along the spine by height: hips, spine and chest share the torso.
    static engine::BoneWeight Torso(const engine::Vector3& position);

    // Builds the bone objects under 'parent' (an "Armature" object) and returns them by index.
    static std::vector<engine::Ref<engine::Transform>> BuildSkeleton(engine::Transform* parent);
};

}  // namespace app::assets
