#pragma once
// Draws the 3D scene for every live camera, in camera depth order, into the bound framebuffer:
// mesh and skinned mesh renderers with their materials' colours and textures, one directional
// light with soft wrap shading over a sky/ground ambient, a soft shadow blob under each skinned
// character, and transparent materials blended back to front after the opaque ones. Skinning
// runs on the GPU with the renderer's skin matrices; blend shapes are applied on the CPU only
// when a renderer's weights or its mesh change. Owns its shader programs and each skinned
// renderer's deformed vertex buffer; meshes and textures come from the shared caches. What is
// drawn (the walk, the world matrices, the light) is SceneDrawList's and what a camera sees is
// Frustum's, both free of graphics state; this class only turns them into draw calls.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GL/glcorearb.h>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/SceneDrawList.h"

namespace engine {

class Camera;
class GlMeshCache;
class GlProgram;
class GlTextureCache;
class GameObject;
class Material;
class Mesh;
class Renderer;
class Transform;
class SkinnedMeshRenderer;
struct GlMesh;

class SceneRenderer {
public:
    struct Stats {
        int renderers = 0;  // drawable renderers found this frame
        int drawCalls = 0;
        int culled = 0;  // sub-mesh draws skipped as outside a camera's view
        int cameras = 0;
    };

    SceneRenderer(GlMeshCache& meshes, GlTextureCache& textures);
    // Whether Render has a camera to draw (one without a target texture); without one it only
    // clears the frame to black.
    static bool HasCameraToDraw();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the active scene into the bound framebuffer, which is width x height pixels (the
    // engine Screen's size), for every live camera without a target texture. Without any such
    // camera the frame is cleared to black.
    void Render(int width, int height);
    // Draws one camera's view into the bound framebuffer of width x height pixels (its target's
    // size): the active scene, or only `only`'s tree as Camera::Render describes. Leaves stats()
    // to the frame.
    void RenderCamera(const Camera& camera, int width, int height, const GameObject* only);
    const Stats& stats() const { return stats_; }

private:
    struct Item;
    struct Deformed;
    struct Blob;
    struct Locations;

    // The frame's items, bones and shadow blobs from the draw list of the scene or of `only`.
    void Collect(const GameObject* only);
    void FillSkinMatrices();
    void AddRenderer(const GameObject& object, const Matrix4x4& world, SkinnedMeshRenderer* skinned, Renderer& renderer,
                     const std::shared_ptr<Mesh>& mesh);
    GLuint DeformedArray(SkinnedMeshRenderer& renderer, const Mesh& mesh, const GlMesh& gpu, bool cpuSkinning);
    void CompilePrograms();
    void DrawCamera(const Camera& camera, int width, int height);
    void DrawItems(const std::vector<const Item*>& items, const Matrix4x4& viewProjection);
    void DrawBlobs(const Matrix4x4& viewProjection);
    void SweepDeformed();

    GlMeshCache& meshes_;
    GlTextureCache& textures_;
    std::unique_ptr<GlProgram> staticProgram_;
    std::unique_ptr<GlProgram> skinnedProgram_;
    std::unique_ptr<GlProgram> blobProgram_;
    std::unique_ptr<Locations> staticLocations_;
    std::unique_ptr<Locations> skinnedLocations_;
    GLuint blobArray_ = 0;
    GLuint blobBuffer_ = 0;

    std::vector<Item> items_;
    std::vector<Matrix4x4> bonePool_;  // skin matrices of this frame's skinned items, back to back
    std::vector<Blob> blobs_;
    std::unordered_map<const SkinnedMeshRenderer*, Deformed> deformed_;
    // Skinned renderers whose bone matrices are filled after the walk.
    struct SkinJob {
        SkinnedMeshRenderer* renderer;
        Matrix4x4 world;
        int boneOffset;
    };
    std::vector<SkinJob> skinJobs_;
    // What this frame draws, with every visited transform's world matrix and the frame's light.
    SceneDrawList drawList_;
    std::uint64_t frame_ = 0;
    Stats stats_;
};

}  // namespace engine
