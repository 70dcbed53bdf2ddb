/*
 * Turns engine meshes into GL buffers plus a vertex array on first request, and again when a
 * mesh's version differs from the one last seen. Get finds the entry by address, checks through a
 * weak pointer that it still belongs to the same mesh, and passes valid meshes to Upload. Upload
 * fills the buffers first, because MakeVertexArray then records them. The static helpers also
 * serve callers with their own geometry buffer, so both share one interleaved layout. Uploading,
 * sweeping and destruction all need a current GL context.
 */
#include "engine/backend/sdl/GlMeshCache.h"

#include <algorithm>
#include <cstring>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// The attribute pointers take their stride and offset from this struct, so its member order is the
// GPU layout.
struct BoneVertex {
    std::uint8_t index[4];
    float weight[4];
};

// Clamps before narrowing, since a plain cast would wrap 256 round to bone 0; here 300 becomes 255
// and -1 becomes 0.
std::uint8_t BoneByte(int index) { return static_cast<std::uint8_t>(std::clamp(index, 0, 255)); }

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [key, entry] : meshes_) Release(entry.gpu);
}

void GlMeshCache::Release(GlMesh& gpu) {
    if (gpu.vertexArray) gl::DeleteVertexArrays(1, &gpu.vertexArray);
    GLuint buffers[] = {gpu.geometry, gpu.uv, gpu.bones, gpu.indices};
    for (GLuint b : buffers)
        if (b) gl::DeleteBuffers(1, &b);
    // Zeroed handles make a second Release harmless, and the emptied subMeshes lets Upload append
    // from scratch.
    gpu = GlMesh{};
}

std::vector<Vector3> GlMeshCache::SmoothNormals(const Mesh& mesh) {
    // The mesh's own calculation, on a copy, so the winding convention is the engine's.
    Mesh copy = mesh;
    copy.RecalculateNormals();
    return copy.normals();
}

void GlMeshCache::UploadGeometry(GLuint buffer, const std::vector<Vector3>& positions,
                                 const std::vector<Vector3>& normals, GLenum usage) {
    // Reused between calls: deformed meshes are sent every frame they change, and a fresh
    // allocation of this size each time costs more than the copy itself.
    static thread_local std::vector<float> data;
    data.resize(positions.size() * 6);
    // Unless there is one normal per vertex, the whole mesh gets the up vector.
    const bool hasNormals = normals.size() == positions.size();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        float* out = &data[i * 6];
        out[0] = positions[i].x;
        out[1] = positions[i].y;
        out[2] = positions[i].z;
        const Vector3 n = hasNormals ? normals[i] : Vector3::up;
        out[3] = n.x;
        out[4] = n.y;
        out[5] = n.z;
    }
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the buffer's whole store under the same name, so vertex arrays that refer to it
    // stay usable even if the size changes.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
}

GLuint GlMeshCache::MakeVertexArray(const GlMesh& mesh, GLuint geometry) {
    GLuint vao = 0;
    gl::GenVertexArrays(1, &vao);
    gl::BindVertexArray(vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, geometry);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(1);
    // Normals start 12 bytes into each 24-byte vertex.
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    if (mesh.uv) {
        gl::BindBuffer(GL_ARRAY_BUFFER, mesh.uv);
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    }
    if (mesh.bones) {
        gl::BindBuffer(GL_ARRAY_BUFFER, mesh.bones);
        gl::EnableVertexAttribArray(3);
        // Not normalized, so index 7 reaches the shader as 7.0 and not as 7/255.
        gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BoneVertex), nullptr);
        gl::EnableVertexAttribArray(4);
        gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(BoneVertex),
                                reinterpret_cast<void*>(offsetof(BoneVertex, weight)));
    }
    // The index buffer binding is stored in the vertex array, so it must be made while the array
    // is bound and the array unbound first afterwards.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    gl::BindVertexArray(0);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    return vao;
}

bool GlMeshCache::Upload(const Mesh& mesh, GlMesh& gpu) {
    Release(gpu);
    const auto& positions = mesh.vertices();
    gpu.vertexCount = mesh.vertexCount();
    gpu.boundsMin = mesh.boundsMin();
    gpu.boundsMax = mesh.boundsMax();

    gl::GenBuffers(1, &gpu.geometry);
    UploadGeometry(gpu.geometry, positions, mesh.normals().size() == positions.size() ? mesh.normals() : SmoothNormals(mesh),
                   GL_STATIC_DRAW);
    if (mesh.uv().size() == positions.size()) {
        gl::GenBuffers(1, &gpu.uv);
        gl::BindBuffer(GL_ARRAY_BUFFER, gpu.uv);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(Vector2)), mesh.uv().data(),
                       GL_STATIC_DRAW);
    }
    const auto& weights = mesh.boneWeights();
    if (weights.size() == positions.size() && !mesh.bindposes().empty()) {
        std::vector<BoneVertex> bones(weights.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            const BoneWeight& w = weights[i];
            bones[i] = BoneVertex{{BoneByte(w.boneIndex0), BoneByte(w.boneIndex1), BoneByte(w.boneIndex2), BoneByte(w.boneIndex3)},
                                  {w.weight0, w.weight1, w.weight2, w.weight3}};
        }
        gl::GenBuffers(1, &gpu.bones);
        gl::BindBuffer(GL_ARRAY_BUFFER, gpu.bones);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bones.size() * sizeof(BoneVertex)), bones.data(),
                       GL_STATIC_DRAW);
        gpu.hasBoneWeights = true;
    }

    std::vector<std::uint32_t> indices;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // The offset is taken before appending: sub-meshes of 6 and 12 indices get the ranges {6,
        // 0} and {12, 24}.
        gpu.subMeshes.push_back({static_cast<GLsizei>(tris.size()), indices.size() * sizeof(std::uint32_t)});
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    gl::GenBuffers(1, &gpu.indices);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    gpu.vertexArray = MakeVertexArray(gpu, gpu.geometry);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

const GlMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    Entry& entry = meshes_[mesh.get()];
    // Another mesh may now live at this address; forgetting the version keeps the old copy from
    // matching by chance.
    if (entry.source.lock() != mesh) entry.version = 0;
    if (entry.version != mesh->version()) {
        entry.source = mesh;
        // Stored before validation, so a bad mesh is checked and logged once per version, not on
        // every call.
        entry.version = mesh->version();
        const Result<void> valid = mesh->vertexCount() == 0 ? Ok() : mesh->Validate();
        if (mesh->vertexCount() == 0 || !valid) {
            if (!valid) LogWarning("mesh '" + mesh->name + "' is not drawn: " + valid.error().text);
            Release(entry.gpu);
            entry.usable = false;
        } else {
            entry.usable = Upload(*mesh, entry.gpu);
        }
    }
    // Map entries don't move when the map grows, so the pointer holds until Sweep erases the entry
    // or the cache is destroyed.
    return entry.usable ? &entry.gpu : nullptr;
}

void GlMeshCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
