#pragma once
// Draws a mesh deformed by its blend shapes and its skeleton. The mesh is shared; the bones are
// transforms of the character (usually under the same model), matched to the mesh's bind poses
// by index. Blend-shape weights are per renderer, 0..100 per shape (100 applies the full delta).
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, Renderer> {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Weights of shape indices the new mesh also has are kept; the rest start at 0.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // bones[i] moves the vertices weighted to bone index i; bindposes()[i] of the mesh belongs to it.
    std::vector<Ref<Transform>> bones;
    // The bone the skeleton hangs from (for bounds and for tools; skinning itself uses bones).
    Ref<Transform> rootBone;

    int blendShapeCount() const { return static_cast<int>(weights_.size()); }
    // 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    // Returns false and changes nothing for an index the mesh does not have. Values are not
    // clamped: above 100 exaggerates the shape, below 0 inverts it.
    bool SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    // The matrices that take a mesh-space vertex of bone i to this renderer's local space in the
    // current pose: worldToLocal(renderer) * localToWorld(bone i) * bindpose i. A missing bone gives
    // the identity (its vertices stay in their bind position). For GPU skinning.
    void GetSkinMatrices(std::vector<Matrix4x4>& out) const;

    // The vertices a renderer draws this frame, relative to this renderer's transform: blend shapes
    // first, then linear blend skinning. A mesh without bone weights, bind poses or bones is not
    // skinned. normals may be null when only positions are wanted.
    void BakeMesh(std::vector<Vector3>& vertices, std::vector<Vector3>* normals = nullptr) const;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<float> weights_;
};

}  // namespace engine
