#pragma once
// Geometry shared by renderers: vertex streams (positions, normals, UVs), one triangle list per
// material slot (sub-mesh), named blend shapes as per-vertex offsets, skinning weights and the
// bind poses of the bones. Every change bumps version(), which a GPU uploader compares with the
// version it last uploaded.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/BoneWeight.h"

namespace engine {

class Mesh {
public:
    // One shape: the offset of every vertex (and optionally of every normal) at full weight.
    struct BlendShape {
        std::string name;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;  // empty, or one per vertex
    };

    std::string name;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uv);

    // Sub-mesh i is drawn with material slot i of the renderer.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices into the vertex streams, three per triangle. Grows the sub-mesh count when needed.
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh);
    // Empty for a sub-mesh that does not exist.
    const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;

    int blendShapeCount() const { return blendShapes_ ? static_cast<int>(blendShapes_->size()) : 0; }
    // Adds a shape at the next index. Fails (false, nothing added) when the name is already taken
    // or the delta lists do not match the vertex count.
    bool AddBlendShape(std::string shapeName, std::vector<Vector3> deltaVertices,
                       std::vector<Vector3> deltaNormals = {});
    // -1 when no shape has the name.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    // Empty for an index out of range.
    const std::string& GetBlendShapeName(int index) const;
    // nullptr for an index out of range.
    const BlendShape* GetBlendShape(int index) const;
    void ClearBlendShapes();

    // Empty, or one entry per vertex.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // bindposes[i] is the inverse of bone i's world matrix at bind time, times the renderer's
    // world matrix: it takes a vertex from mesh space into the bone's space.
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> bindposes);

    // Smooth normals from the triangles of all sub-meshes (area-weighted).
    void RecalculateNormals();
    // Axis-aligned box around the vertices; both corners are zero for an empty mesh.
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;

    // Checks that the streams fit together, saying what does not (kind Invalid). Uploaders call
    // this before trusting the data.
    Result<void> Validate() const;

    std::uint64_t version() const { return version_; }

private:
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    // Shared between copies until one of them changes its shapes (a character's outfits are
    // copies of one body that differ in their triangles only); null when there are none.
    std::shared_ptr<std::vector<BlendShape>> blendShapes_;
    const std::vector<BlendShape>& Shapes() const;
    std::vector<BlendShape>& OwnShapes();
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
