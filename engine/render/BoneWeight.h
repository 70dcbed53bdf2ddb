#pragma once
// The skinning influences of one vertex: up to four bones of the renderer's bone list with their
// weights. Weights of a vertex are expected to sum to 1; unused slots keep weight 0.
namespace engine {

struct BoneWeight {
    int boneIndex0 = 0;
    int boneIndex1 = 0;
    int boneIndex2 = 0;
    int boneIndex3 = 0;
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    float weight2 = 0.0f;
    float weight3 = 0.0f;

    // A vertex that follows one bone only.
    static constexpr BoneWeight Single(int bone) { return BoneWeight{bone, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f}; }
    // A vertex shared by two bones: t = 0 follows a, t = 1 follows b.
    static constexpr BoneWeight Blend(int a, int b, float t) {
        return BoneWeight{a, b, 0, 0, 1.0f - t, t, 0.0f, 0.0f};
    }

    constexpr bool operator==(const BoneWeight&) const = default;
};

}  // namespace engine
