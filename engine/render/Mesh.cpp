/*
 * Stores a mesh's streams and derives normals and bounds from them. The plain stream setters take
 * lists of any length, so streams can arrive in any order and Validate judges the fit afterwards;
 * AddBlendShape is stricter and needs the final vertices in place first. Accepted changes go
 * through Touch, while rejected calls leave the version alone. Blend shapes are read through
 * Shapes and changed through OwnShapes, which keeps copies of a mesh from altering each other.
 */
#include "engine/render/Mesh.h"

#include <utility>

namespace engine {

namespace {
// Getters that return references hand these out when there is nothing to return, so they must
// outlive every call.
const std::vector<std::uint32_t> kNoTriangles;
const std::string kNoName;
}  // namespace

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // Shrinking drops the triangle lists past the new count; a negative count empties the mesh of
    // sub-meshes.
    subMeshes_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    Touch();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
    if (subMesh < 0) return;
    // Setting sub-mesh 2 on a mesh with none makes three, with 0 and 1 left empty. Growing can
    // move the lists, so references from GetTriangles may not survive it.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    Touch();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

bool Mesh::AddBlendShape(std::string shapeName, std::vector<Vector3> deltaVertices,
                         std::vector<Vector3> deltaNormals) {
    if (GetBlendShapeIndex(shapeName) >= 0) return false;
    if (deltaVertices.size() != vertices_.size()) return false;
    if (!deltaNormals.empty() && deltaNormals.size() != vertices_.size()) return false;
    // Reached only after every check, since OwnShapes may copy the whole shared list.
    OwnShapes().push_back({std::move(shapeName), std::move(deltaVertices), std::move(deltaNormals)});
    Touch();
    return true;
}

const std::vector<Mesh::BlendShape>& Mesh::Shapes() const {
    static const std::vector<BlendShape> none;
    return blendShapes_ ? *blendShapes_ : none;
}

// Gives a list that this mesh alone holds: a new one when there is none, a deep copy when another
// mesh shares it, otherwise the current one. Writing through Shapes' list instead would change the
// other copies too.
std::vector<Mesh::BlendShape>& Mesh::OwnShapes() {
    if (!blendShapes_) blendShapes_ = std::make_shared<std::vector<BlendShape>>();
    else if (blendShapes_.use_count() > 1) blendShapes_ = std::make_shared<std::vector<BlendShape>>(*blendShapes_);
    return *blendShapes_;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    const auto& shapes = Shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].name == shapeName) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    const BlendShape* shape = GetBlendShape(index);
    return shape ? shape->name : kNoName;
}

// The pointer leads into the shape list, so adding or clearing shapes can leave it dangling.
const Mesh::BlendShape* Mesh::GetBlendShape(int index) const {
    if (index < 0 || index >= blendShapeCount()) return nullptr;
    return &Shapes()[static_cast<std::size_t>(index)];
}

void Mesh::ClearBlendShapes() {
    // Lets go of this mesh's hold only; copies sharing the list keep their shapes.
    blendShapes_.reset();
    Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    Touch();
}

void Mesh::SetBindposes(std::vector<Matrix4x4> bindposes) {
    bindposes_ = std::move(bindposes);
    Touch();
}

void Mesh::RecalculateNormals() {
    // Sums start at zero and gather one face vector per triangle corner. Vertices are joined by
    // index, not position, so duplicated vertices at a seam keep separate normals.
    std::vector<Vector3> normals(vertices_.size());
    for (const auto& triangles : subMeshes_) {
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            // Triangles that point past the vertices are skipped, because this may run before
            // Validate.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // The cross product's length is twice the triangle's area, so large faces weigh more.
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (auto& n : normals) n.Normalize();
    normals_ = std::move(normals);
    Touch();
}

// Scans the vertices on each call, and ignores blend shape offsets and skinning.
Vector3 Mesh::boundsMin() const {
    if (vertices_.empty()) return Vector3::zero;
    Vector3 result = vertices_.front();
    for (const auto& v : vertices_) result = Vector3::Min(result, v);
    return result;
}

Vector3 Mesh::boundsMax() const {
    if (vertices_.empty()) return Vector3::zero;
    Vector3 result = vertices_.front();
    for (const auto& v : vertices_) result = Vector3::Max(result, v);
    return result;
}

Result<void> Mesh::Validate() const {
    auto fail = [](std::string reason) { return Fail(ErrorKind::Invalid, std::move(reason)); };
    const std::size_t count = vertices_.size();
    // An empty optional stream counts as absent and passes.
    if (!normals_.empty() && normals_.size() != count) return fail("normal count differs from vertex count");
    if (!uv_.empty() && uv_.size() != count) return fail("UV count differs from vertex count");
    if (!boneWeights_.empty() && boneWeights_.size() != count) return fail("bone weight count differs from vertex count");
    for (std::size_t s = 0; s < subMeshes_.size(); ++s) {
        if (subMeshes_[s].size() % 3 != 0) return fail("sub-mesh " + std::to_string(s) + " is not a triangle list");
        for (std::uint32_t index : subMeshes_[s]) {
            if (index >= count) return fail("sub-mesh " + std::to_string(s) + " indexes past the vertices");
        }
    }
    for (const auto& shape : Shapes()) {
        // Checking the vertex deltas is enough: AddBlendShape accepted normal deltas only if empty
        // or of the same length.
        if (shape.deltaVertices.size() != count) return fail("blend shape " + shape.name + " does not fit the vertices");
    }
    const int bones = static_cast<int>(bindposes_.size());
    for (const auto& w : boneWeights_) {
        for (int index : {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}) {
            // Without bind poses there is no upper limit to check, so only negative indices fail.
            // Unused slots are checked too, and their default index 0 passes.
            if (index < 0 || (bones > 0 && index >= bones)) return fail("bone weight refers to a missing bind pose");
        }
    }
    return Ok();
}

}  // namespace engine
