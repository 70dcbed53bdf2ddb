/*
 * Holds the rest pose as one static table of model-space joints and derives from it the inverse
 * rest matrices, the bone objects and the skin weights, by height or along a limb. The bones carry
 * no rest rotation, so subtracting positions is enough for both the matrices and the local
 * offsets. Table order, enum order and the order of the returned lists must stay the same, because
 * bones are addressed by index throughout.
 */
#include "app/assets/characters/CharacterRig.h"

#include "engine/math/Mathf.h"

namespace app::assets {

using engine::Vector3;

// A parent has to stand before its children, since BuildSkeleton looks it up among the bones
// already made.
const std::array<CharacterRig::BoneInfo, CharacterRig::kBoneCount>& CharacterRig::Bones() {
    // An A-pose: the arms hang out and down so the sleeves and the torso never touch at rest.
    static const std::array<BoneInfo, kBoneCount> bones = {{
        {"Hips", -1, {0.0f, 0.45f, 0.0f}},
        {"Spine", Hips, {0.0f, 0.53f, 0.0f}},
        {"Chest", Spine, {0.0f, 0.62f, 0.0f}},
        {"Neck", Chest, {0.0f, 0.71f, 0.0f}},
        {"Head", Neck, {0.0f, 0.76f, 0.0f}},
        {"UpperArm.L", Chest, {-0.13f, 0.665f, 0.0f}},
        {"LowerArm.L", UpperArmL, {-0.205f, 0.52f, 0.0f}},
        {"Hand.L", LowerArmL, {-0.255f, 0.385f, 0.0f}},
        {"UpperArm.R", Chest, {0.13f, 0.665f, 0.0f}},
        {"LowerArm.R", UpperArmR, {0.205f, 0.52f, 0.0f}},
        {"Hand.R", LowerArmR, {0.255f, 0.385f, 0.0f}},
        {"UpperLeg.L", Hips, {-0.065f, 0.42f, 0.0f}},
        {"LowerLeg.L", UpperLegL, {-0.07f, 0.24f, 0.0f}},
        {"Foot.L", LowerLegL, {-0.07f, 0.075f, 0.0f}},
        {"UpperLeg.R", Hips, {0.065f, 0.42f, 0.0f}},
        {"LowerLeg.R", UpperLegR, {0.07f, 0.24f, 0.0f}},
        {"Foot.R", LowerLegR, {0.07f, 0.075f, 0.0f}},
    }};
    return bones;
}

std::vector<engine::Matrix4x4> CharacterRig::Bindposes() {
    std::vector<engine::Matrix4x4> out;
    out.reserve(kBoneCount);
    for (const BoneInfo& bone : Bones()) out.push_back(engine::Matrix4x4::Translate(-bone.position));
    return out;
}

engine::BoneWeight CharacterRig::Joint(int a, int b, float along, float start, float end) {
    // The two tests also keep the division below from running when start equals end. Between them
    // smoothstep eases the share of b: with a span of 0.5 to 1, along 0.6 gives t = 0.2 and a
    // share of 0.104.
    if (along <= start) return engine::BoneWeight::Single(a);
    if (along >= end) return engine::BoneWeight::Single(b);
    const float t = (along - start) / (end - start);
    return engine::BoneWeight::Blend(a, b, t * t * (3.0f - 2.0f * t));
}

engine::BoneWeight CharacterRig::Torso(const Vector3& position) {
    const float y = position.y;
    if (y < At(Spine).y) {
        const float t = engine::Mathf::InverseLerp(At(Hips).y, At(Spine).y, y);
        return engine::BoneWeight::Blend(Hips, Spine, t);
    }
    if (y < At(Chest).y) {
        const float t = engine::Mathf::InverseLerp(At(Spine).y, At(Chest).y, y);
        return engine::BoneWeight::Blend(Spine, Chest, t);
    }
    // Chest alone holds from 0.62 to 0.71, then Neck fades in up to 0.78; at 0.745 they share
    // evenly.
    const float t = engine::Mathf::InverseLerp(At(Neck).y, At(Head).y + 0.02f, y);
    return y < At(Neck).y ? engine::BoneWeight::Single(Chest) : engine::BoneWeight::Blend(Chest, Neck, t);
}

std::vector<engine::Ref<engine::Transform>> CharacterRig::BuildSkeleton(engine::Transform* parent) {
    std::vector<engine::Ref<engine::Transform>> out;
    std::vector<engine::Transform*> made;
    out.reserve(kBoneCount);
    for (const BoneInfo& bone : Bones()) {
        engine::Transform* under = bone.parent < 0 ? parent : made[static_cast<std::size_t>(bone.parent)];
        engine::Transform* t = engine::GameObject::Create(bone.name, under)->transform();
        const Vector3 base = bone.parent < 0 ? Vector3::zero : At(bone.parent);
        // The offset from the parent: LowerArm.L gets (-0.075, -0.145, 0). The root keeps its
        // model position, so 'parent' must sit at the model's origin to agree with Bindposes.
        t->SetLocalPosition(bone.position - base);
        made.push_back(t);
        out.emplace_back(t);
    }
    return out;
}

}  // namespace app::assets

