/*
 * Computes the deformed shape of a mesh on the CPU. BakeMesh copies the mesh's vertices, adds the
 * weighted blend-shape deltas and then mixes the matrices from GetSkinMatrices by the bone weights
 * of each vertex. The weight list is sized in SetSharedMesh and again in SetBlendShapeWeight, so
 * between those calls it can differ from the mesh's shape count.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Going from 3 shapes to 5 keeps three weights and adds two zeros; a null mesh empties the
    // list.
    weights_.resize(mesh_ ? static_cast<std::size_t>(mesh_->blendShapeCount()) : 0, 0.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

bool SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The mesh may have gained shapes since it was assigned; follow it.
    if (mesh_ && static_cast<int>(weights_.size()) != mesh_->blendShapeCount()) {
        weights_.resize(static_cast<std::size_t>(mesh_->blendShapeCount()), 0.0f);
    }
    if (index < 0 || index >= blendShapeCount()) return false;
    weights_[static_cast<std::size_t>(index)] = weight;
    return true;
}

void SkinnedMeshRenderer::GetSkinMatrices(std::vector<Matrix4x4>& out) const {
    out.clear();
    if (!mesh_) return;
    const auto& bindposes = mesh_->bindposes();
    const Transform* self = transform();
    const Matrix4x4 toLocal = self ? self->worldToLocalMatrix() : Matrix4x4::identity;
    out.reserve(bindposes.size());
    for (std::size_t i = 0; i < bindposes.size(); ++i) {
        // The bone list may be shorter than the bind poses or hold a reference that yields null.
        // Both end as a null bone, so out still gets one entry per bind pose and bone indices stay
        // aligned.
        const Transform* bone = i < bones.size() ? bones[i].get() : nullptr;
        out.push_back(bone ? toLocal * bone->localToWorldMatrix() * bindposes[i] : Matrix4x4::identity);
    }
}

void SkinnedMeshRenderer::BakeMesh(std::vector<Vector3>& vertices, std::vector<Vector3>* normals) const {
    vertices.clear();
    if (normals) normals->clear();
    if (!mesh_) return;
    vertices = mesh_->vertices();
    const std::size_t count = vertices.size();
    // Normals are baked only when the mesh has one per vertex; otherwise the caller's list stays
    // empty from the clear above.
    const bool withNormals = normals && mesh_->normals().size() == count;
    if (withNormals) *normals = mesh_->normals();

    // Bounded by both counts, because the mesh's shape count may have changed since the weights
    // were last sized.
    for (int s = 0; s < mesh_->blendShapeCount() && s < blendShapeCount(); ++s) {
        const float weight = weights_[static_cast<std::size_t>(s)];
        if (weight == 0.0f) continue;
        const Mesh::BlendShape* shape = mesh_->GetBlendShape(s);
        // Weights are percentages: 50 gives t = 0.5 and adds half of each delta.
        const float t = weight / 100.0f;
        for (std::size_t v = 0; v < count; ++v) vertices[v] += shape->deltaVertices[v] * t;
        if (withNormals && shape->deltaNormals.size() == count) {
            for (std::size_t v = 0; v < count; ++v) (*normals)[v] += shape->deltaNormals[v] * t;
        }
    }

    const auto& weights = mesh_->boneWeights();
    // Without usable skinning data the blended vertices are the result. Normals still need
    // normalising here, since adding deltas changes their length.
    if (weights.size() != count || mesh_->bindposes().empty() || bones.empty()) {
        if (withNormals) {
            for (auto& n : *normals) n.Normalize();
        }
        return;
    }
    std::vector<Matrix4x4> skin;
    GetSkinMatrices(skin);
    const int boneCount = static_cast<int>(skin.size());
    auto matrixOf = [&](int index) -> const Matrix4x4& {
        // An index outside the skin list falls back to the identity, so that share of the vertex
        // stays where the blend shapes put it.
        return index >= 0 && index < boneCount ? skin[static_cast<std::size_t>(index)] : Matrix4x4::identity;
    };
    for (std::size_t v = 0; v < count; ++v) {
        const BoneWeight& w = weights[v];
        const Vector3 p = vertices[v];
        // Weights are used as given, without normalising: 0.75 and 0.25 place the vertex three
        // quarters of the way from the second bone's result to the first's.
        Vector3 skinned = matrixOf(w.boneIndex0).MultiplyPoint3x4(p) * w.weight0;
        if (w.weight1 != 0.0f) skinned += matrixOf(w.boneIndex1).MultiplyPoint3x4(p) * w.weight1;
        if (w.weight2 != 0.0f) skinned += matrixOf(w.boneIndex2).MultiplyPoint3x4(p) * w.weight2;
        if (w.weight3 != 0.0f) skinned += matrixOf(w.boneIndex3).MultiplyPoint3x4(p) * w.weight3;
        vertices[v] = skinned;
        if (withNormals) {
            const Vector3 n = (*normals)[v];
            Vector3 skinnedNormal = matrixOf(w.boneIndex0).MultiplyVector(n) * w.weight0;
            if (w.weight1 != 0.0f) skinnedNormal += matrixOf(w.boneIndex1).MultiplyVector(n) * w.weight1;
            if (w.weight2 != 0.0f) skinnedNormal += matrixOf(w.boneIndex2).MultiplyVector(n) * w.weight2;
            if (w.weight3 != 0.0f) skinnedNormal += matrixOf(w.boneIndex3).MultiplyVector(n) * w.weight3;
            (*normals)[v] = skinnedNormal.Normalized();
        }
    }
}

}  // namespace engine
