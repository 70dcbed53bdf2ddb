#pragma once
// The GPU copies of meshes: vertex streams in buffers, every sub-mesh in one index buffer and a
// vertex array that binds them, uploaded again only when the mesh's version changes. Owns the GL
// objects; copies of meshes that no one holds any more are deleted by Sweep.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GL/glcorearb.h>

#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

struct GlMesh {
    struct Range {
        GLsizei count = 0;
        std::size_t offset = 0;  // bytes into the index buffer
    };
    GLuint vertexArray = 0;
    GLuint geometry = 0;  // positions and normals, interleaved (6 floats a vertex)
    GLuint uv = 0;
    GLuint bones = 0;  // four byte indices and four float weights a vertex, when skinned
    GLuint indices = 0;
    std::vector<Range> subMeshes;
    int vertexCount = 0;
    bool hasBoneWeights = false;
    Vector3 boundsMin;
    Vector3 boundsMax;
};

class GlMeshCache {
public:
    // Bone indices travel as bytes, and the skinning shader holds this many matrices.
    static constexpr int kMaxGpuBones = 64;

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded mesh, or null for an empty or inconsistent mesh (logged once per version).
    const GlMesh* Get(const std::shared_ptr<Mesh>& mesh);

    // A vertex array drawing 'mesh' with positions and normals from 'geometry' instead (a
    // renderer's deformed copy); the caller owns it.
    static GLuint MakeVertexArray(const GlMesh& mesh, GLuint geometry);
    // Writes positions and normals interleaved into a buffer, as the geometry streams expect.
    static void UploadGeometry(GLuint buffer, const std::vector<Vector3>& positions,
                               const std::vector<Vector3>& normals, GLenum usage);
    // Area-weighted smooth normals, for meshes that come without any.
    static std::vector<Vector3> SmoothNormals(const Mesh& mesh);

    void Sweep();
    std::size_t size() const { return meshes_.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        bool usable = false;
        GlMesh gpu;
    };
    static void Release(GlMesh& gpu);
    static bool Upload(const Mesh& mesh, GlMesh& gpu);

    std::unordered_map<const Mesh*, Entry> meshes_;
};

}  // namespace engine
