/*
 * Draws the scene's meshes and soft ground shadows with OpenGL, for each camera in turn. Collect
 * walks the draw list once per call and turns it into items, skin matrices and blobs; DrawCamera
 * then culls, sorts and draws those same lists for one camera. Skinned meshes are posed in the
 * vertex shader when their bones fit it and on the CPU otherwise, and deformed geometry is kept
 * between frames in deformed_. The items hold plain pointers and GL ids, so they are good only
 * until the next Collect. All of it, construction and destruction included, needs the GL context
 * current.
 */
#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/SceneShaders.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

// The ambient the wrap light sits on: a cool sky from above, a warm floor bounce from below.
constexpr float kSkyAmbient[3] = {0.46f, 0.48f, 0.53f};
constexpr float kGroundAmbient[3] = {0.32f, 0.30f, 0.28f};
constexpr float kBlobStrength = 0.38f;

// Built once and kept until the program ends, because items store the material's address.
const Material& DefaultMaterial() {
    static const Material material("Default", Color(0.8f, 0.8f, 0.8f, 1.0f));
    return material;
}

// Looks only at weights that have a blend shape in the mesh. Negative weights count too, as just
// an exact zero leaves the shape without effect.
bool AnyWeight(const SkinnedMeshRenderer& renderer, const Mesh& mesh) {
    const auto& weights = renderer.blendShapeWeights();
    const std::size_t n = std::min(weights.size(), static_cast<std::size_t>(mesh.blendShapeCount()));
    for (std::size_t i = 0; i < n; ++i)
        if (weights[i] != 0.0f) return true;
    return false;
}

}  // namespace

// Uniform locations of one mesh program, fetched once so that drawing does no lookups by name.
// Both variants share this struct; a uniform that one of them lacks is -1, which GL ignores when
// it is set.
struct SceneRenderer::Locations {
    GLint viewProjection, model, normalMatrix, color, texture, lightDirection, lightColor, sky, ground, unlit, bones;

    explicit Locations(GlProgram& p)
        : viewProjection(p.Location("uViewProjection")), model(p.Location("uModel")),
          normalMatrix(p.Location("uNormalMatrix")), color(p.Location("uColor")), texture(p.Location("uMainTexture")),
          lightDirection(p.Location("uLightDirection")), lightColor(p.Location("uLightColor")),
          sky(p.Location("uSkyAmbient")), ground(p.Location("uGroundAmbient")), unlit(p.Location("uUnlit")),
          bones(p.Location("uBones")) {}
};

// One draw call's worth of work: a single sub-mesh with all it needs, so that items can be sorted
// freely. Only depth changes after collection, when a camera sorts its transparent items.
struct SceneRenderer::Item {
    GLuint vertexArray = 0;
    GlMesh::Range range;
    Matrix4x4 model;
    float normalMatrix[9];
    const Material* material = nullptr;
    GLuint texture = 0;
    bool skinned = false;
    // Index of the first matrix in bonePool_, counted in matrices, not bytes.
    int boneOffset = 0;
    int boneCount = 0;
    bool cullable = false;
    Vector3 boundsMin, boundsMax;  // world space, when cullable
    Vector3 position;              // the renderer's, for sorting
    float depth = 0.0f;            // distance along the current camera's view, for sorting
};

// One renderer's own copy of its mesh's positions and normals, with a vertex array that takes the
// rest from the shared mesh. The version and weights record what the blend shape upload was made
// from, so an unchanged face costs nothing.
struct SceneRenderer::Deformed {
    Ref<SkinnedMeshRenderer> owner;
    GLuint geometry = 0;
    GLuint vertexArray = 0;
    GLuint meshGeometry = 0;  // the shared mesh buffer the vertex array was built against
    std::uint64_t meshVersion = 0;
    std::vector<float> weights;
    std::uint64_t lastFrame = 0;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
};

// A round shadow under one character. The key is only compared, to let several pieces of one
// character share a blob.
struct SceneRenderer::Blob {
    const Transform* key = nullptr;
    Vector3 position;
    float radius = 0.0f;
};

SceneRenderer::SceneRenderer(GlMeshCache& meshes, GlTextureCache& textures) : meshes_(meshes), textures_(textures) {
    // A unit disc's bounding square in the xz plane, drawn as a fan.
    const float quad[] = {-1, 0, -1, -1, 0, 1, 1, 0, 1, 1, 0, -1};
    gl::GenVertexArrays(1, &blobArray_);
    gl::GenBuffers(1, &blobBuffer_);
    gl::BindVertexArray(blobArray_);
    gl::BindBuffer(GL_ARRAY_BUFFER, blobBuffer_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    // The vertex array remembers blobBuffer_ from this call, so DrawBlobs binds the array alone.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    gl::BindVertexArray(0);
}

void SceneRenderer::CompilePrograms() {
    // Compiled when a camera first draws rather than with the window: the driver's compiler costs
    // time and memory that a frame with nothing to draw (the start-up scene's) does not need.
    if (staticProgram_) return;
    // The pointer is set even when compiling fails, so a failure is not retried every frame; the
    // drawing methods test valid() instead.
    staticProgram_ = std::make_unique<GlProgram>("mesh", SceneShaders::kMeshVertex, SceneShaders::kMeshFragment);
    skinnedProgram_ = std::make_unique<GlProgram>("skinned mesh", SceneShaders::kMeshVertex, SceneShaders::kMeshFragment,
                                                  "#define SKINNED\n");
    blobProgram_ = std::make_unique<GlProgram>("shadow blob", SceneShaders::kBlobVertex, SceneShaders::kBlobFragment);
    staticLocations_ = std::make_unique<Locations>(*staticProgram_);
    skinnedLocations_ = std::make_unique<Locations>(*skinnedProgram_);
}

SceneRenderer::~SceneRenderer() {
    // Only the deformed copies are deleted here; the shared mesh and texture objects belong to the
    // two caches.
    for (auto& [key, d] : deformed_) {
        if (d.vertexArray) gl::DeleteVertexArrays(1, &d.vertexArray);
        if (d.geometry) gl::DeleteBuffers(1, &d.geometry);
    }
    gl::DeleteVertexArrays(1, &blobArray_);
    gl::DeleteBuffers(1, &blobBuffer_);
}

// Applies the same test as Render, so false means that Render would only clear the frame to black.
bool SceneRenderer::HasCameraToDraw() {
    for (const Camera* camera : Camera::allCameras())
        if (!camera->targetTexture) return true;
    return false;
}

void SceneRenderer::Render(int width, int height) {
    // Counted before Collect, because DeformedArray stamps each copy it hands out with this
    // number.
    ++frame_;
    stats_ = Stats{};
    Collect(nullptr);

    std::vector<Camera*> cameras = Camera::allCameras();
    // Cameras with a target texture draw only when asked to.
    std::erase_if(cameras, [](const Camera* c) { return c->targetTexture != nullptr; });
    // Cameras of higher depth draw later and so on top; the stable sort keeps cameras of equal
    // depth in their listed order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Clearing is otherwise done by each camera, so without one the previous frame would stay in
    // the buffer.
    if (cameras.empty()) {
        gl::Viewport(0, 0, width, height);
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras) DrawCamera(*camera, width, height);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
    if (frame_ % 120 == 0) SweepDeformed();
}

// Draws one camera outside the frame's normal run. It replaces the collected lists, leaves the
// frame number alone and puts the statistics back, so the extra picture does not show in the
// frame's counts.
void SceneRenderer::RenderCamera(const Camera& camera, int width, int height, const GameObject* only) {
    const Stats frameStats = stats_;
    Collect(only);
    DrawCamera(camera, width, height);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
    stats_ = frameStats;
}

// The order matters: AddRenderer reserves room in bonePool_ and queues skin jobs, and
// FillSkinMatrices can fill that room only once the walk is over.
void SceneRenderer::Collect(const GameObject* only) {
    items_.clear();
    bonePool_.clear();
    blobs_.clear();
    skinJobs_.clear();
    drawList_.Collect(only);
    for (const SceneDrawList::Drawable& d : drawList_.drawables())
        AddRenderer(*d.object, d.world, d.skinned, *d.renderer, d.mesh);
    FillSkinMatrices();
}

void SceneRenderer::FillSkinMatrices() {
    // The renderer's skin matrices (mesh space to renderer space) followed by the renderer's own
    // world matrix: the renderer's matrices cancel, leaving bone world times bind pose.
    for (const SkinJob& job : skinJobs_) {
        const auto& bindposes = job.renderer->sharedMesh()->bindposes();
        const auto& bones = job.renderer->bones;
        for (std::size_t i = 0; i < bindposes.size(); ++i) {
            // A bone list shorter than the bind poses is treated like one with missing bones at
            // its end.
            const Transform* bone = i < bones.size() ? bones[i].get() : nullptr;
            Matrix4x4& out = bonePool_[static_cast<std::size_t>(job.boneOffset) + i];
            if (!bone) {
                out = job.world;  // a missing bone leaves its vertices where the mesh has them
                continue;
            }
            // The bind pose takes a vertex into the bone's space, then the bone's world matrix
            // places it. For a bone bound at x = 2 and now at x = 5, a vertex at 3 becomes 1, then
            // 6.
            out = drawList_.WorldOf(*bone) * bindposes[i];
        }
    }
}

// Turns one renderer into an item per non-empty sub-mesh, after choosing where its vertices come
// from: the shared mesh, or a deformed copy for CPU skinning and blend shapes. A mesh the cache
// refuses is left out and not counted.
void SceneRenderer::AddRenderer(const GameObject& object, const Matrix4x4& world, SkinnedMeshRenderer* skinned,
                                Renderer& renderer, const std::shared_ptr<Mesh>& mesh) {
    const GlMesh* gpu = meshes_.Get(mesh);
    if (!gpu) return;
    ++stats_.renderers;

    GLuint vertexArray = gpu->vertexArray;
    bool gpuSkinning = false;
    int boneOffset = 0, boneCount = 0;
    if (skinned) {
        const bool rigged = gpu->hasBoneWeights && !skinned->bones.empty();
        const bool fitsShader = static_cast<int>(mesh->bindposes().size()) <= SceneShaders::kMaxBones;
        // A mesh with too many bind poses for the shader's matrix array is skinned on the CPU
        // instead. Without weights or bones it is drawn as a rigid mesh.
        gpuSkinning = rigged && fitsShader;
        const bool cpuSkinning = rigged && !fitsShader;
        // Blend shapes and GPU skinning combine: the deformed copy holds the shapes, and the
        // shader then applies the bones to it.
        if (cpuSkinning || AnyWeight(*skinned, *mesh)) {
            vertexArray = DeformedArray(*skinned, *mesh, *gpu, cpuSkinning);
        }
        if (gpuSkinning) {
            // Filled in after the walk, when every bone's world matrix is known.
            boneOffset = static_cast<int>(bonePool_.size());
            // Jobs keep an offset, not a pointer, because growing the pool can move it. After a
            // mesh of 20 bones, one of 30 gets offset 20 and the pool grows to 50.
            boneCount = static_cast<int>(mesh->bindposes().size());
            bonePool_.resize(bonePool_.size() + static_cast<std::size_t>(boneCount));
            skinJobs_.push_back({skinned, world, boneOffset});
        }
        if (rigged) {
            // One blob per character: every piece it wears hangs from the same root bone.
            const Transform* root = skinned->rootBone.get();
            const Transform* key = root ? (root->parent() ? root->parent() : root) : object.transform();
            // The blob follows the root bone sideways, but its height comes from the key
            // transform, so a hip that bobs does not lift the shadow.
            const Vector3 centre = root ? root->position() : object.transform()->position();
            const Vector3 scale = key->lossyScale();
            const float half = std::max(gpu->boundsMax.x - gpu->boundsMin.x, gpu->boundsMax.z - gpu->boundsMin.z) * 0.5f;
            // Bounds 0.8 by 0.4 at scale 1 give a half width of 0.4 and a radius of 0.46. Bounds
            // of 0.2 would give 0.115 and are raised to 0.15. Taking absolute values keeps
            // mirrored scales from shrinking the blob.
            const float radius = std::max(0.15f, half * 1.15f * std::max(std::fabs(scale.x), std::fabs(scale.z)));
            auto it = std::find_if(blobs_.begin(), blobs_.end(), [key](const Blob& b) { return b.key == key; });
            if (it == blobs_.end()) {
                blobs_.push_back({key, Vector3(centre.x, key->position().y, centre.z), radius});
            } else {
                // Further pieces can only widen the blob; its position stays that of the first
                // piece.
                it->radius = std::max(it->radius, radius);
            }
        }
    }

    // GPU-skinned vertices come out of the skin matrices already in world space.
    const Matrix4x4& model = gpuSkinning ? Matrix4x4::identity : world;
    float normalMatrix[9];
    Frustum::NormalMatrix(model, normalMatrix);
    Vector3 lo, hi;
    // Bones and blend shapes can move vertices outside the mesh's stored bounds, so skinned
    // renderers are never culled and their lo and hi must not be used.
    const bool cullable = !skinned;
    if (cullable) Frustum::WorldBounds(world, gpu->boundsMin, gpu->boundsMax, lo, hi);

    const auto& materials = renderer.sharedMaterials();
    for (std::size_t s = 0; s < gpu->subMeshes.size(); ++s) {
        if (gpu->subMeshes[s].count == 0) continue;
        // A slot without a material still draws, in a neutral grey, so missing assignments show.
        const Material* material = s < materials.size() && materials[s] ? materials[s].get() : &DefaultMaterial();
        Item item;
        item.vertexArray = vertexArray;
        item.range = gpu->subMeshes[s];
        item.model = model;
        // Taken from world, not model, since the model matrix of a GPU-skinned item is the
        // identity and would put it at the origin when sorting.
        item.position = world.GetPosition();
        std::copy(normalMatrix, normalMatrix + 9, item.normalMatrix);
        item.material = material;
        // May upload the texture now, which changes the GL binding; a material without a texture
        // gets the white one.
        item.texture = textures_.Get(material->mainTexture);
        item.skinned = gpuSkinning;
        item.boneOffset = boneOffset;
        item.boneCount = boneCount;
        item.cullable = cullable;
        item.boundsMin = lo;
        item.boundsMax = hi;
        items_.push_back(item);
    }
}

// Returns a vertex array over the renderer's own geometry, made on first use. CPU skinning bakes
// the full pose on each call, while blend shapes are applied again only when the mesh or the
// weights have changed.
GLuint SceneRenderer::DeformedArray(SkinnedMeshRenderer& renderer, const Mesh& mesh, const GlMesh& gpu, bool cpuSkinning) {
    Deformed& d = deformed_[&renderer];
    if (d.owner.get() != &renderer) {
        // A new renderer, or a new one at the address of a destroyed one.
        if (d.vertexArray) gl::DeleteVertexArrays(1, &d.vertexArray);
        if (d.geometry) gl::DeleteBuffers(1, &d.geometry);
        d = Deformed{};
        d.owner = Ref<SkinnedMeshRenderer>(&renderer);
    }
    // Stamped before any early return, so that a copy reused without an upload still counts as in
    // use.
    d.lastFrame = frame_;
    bool upload = false;
    if (!d.geometry) gl::GenBuffers(1, &d.geometry);
    // The array also draws from the shared mesh's other buffers, so it is rebuilt when the mesh
    // has a different geometry buffer.
    if (!d.vertexArray || d.meshGeometry != gpu.geometry) {
        if (d.vertexArray) gl::DeleteVertexArrays(1, &d.vertexArray);
        d.vertexArray = GlMeshCache::MakeVertexArray(gpu, d.geometry);
        d.meshGeometry = gpu.geometry;
        upload = true;
    }
    if (cpuSkinning) {
        // No test for changes is made here, because neither the mesh version nor the weights tell
        // whether a bone has moved.
        renderer.BakeMesh(d.positions, &d.normals);
        GlMeshCache::UploadGeometry(d.geometry, d.positions, d.normals, GL_STREAM_DRAW);
        return d.vertexArray;
    }
    const auto& weights = renderer.blendShapeWeights();
    if (!upload && d.meshVersion == mesh.version() && d.weights == weights) return d.vertexArray;
    d.meshVersion = mesh.version();
    d.weights = weights;

    // Blend shapes only; the skeleton is applied by the vertex shader.
    d.positions = mesh.vertices();
    // Missing normals, or a count that does not match the vertices, are replaced by computed ones,
    // so both streams have the same length.
    d.normals = mesh.normals().size() == d.positions.size() ? mesh.normals() : GlMeshCache::SmoothNormals(mesh);
    const std::size_t count = d.positions.size();
    bool normalsMoved = false;
    for (int s = 0; s < mesh.blendShapeCount() && s < static_cast<int>(weights.size()); ++s) {
        // Weights are percentages: at 25 a vertex delta of 0.4 moves the vertex by 0.1.
        const float w = weights[static_cast<std::size_t>(s)] / 100.0f;
        if (w == 0.0f) continue;
        const Mesh::BlendShape* shape = mesh.GetBlendShape(s);
        for (std::size_t v = 0; v < count; ++v) d.positions[v] += shape->deltaVertices[v] * w;
        // A shape without a full set of normal deltas still moves the positions and leaves the
        // normals alone.
        if (shape->deltaNormals.size() == count) {
            for (std::size_t v = 0; v < count; ++v) d.normals[v] += shape->deltaNormals[v] * w;
            normalsMoved = true;
        }
    }
    // Adding deltas changes a normal's length, so the sums are brought back to unit length once
    // all the shapes are in.
    if (normalsMoved)
        for (auto& n : d.normals) n.Normalize();
    GlMeshCache::UploadGeometry(d.geometry, d.positions, d.normals, GL_DYNAMIC_DRAW);
    return d.vertexArray;
}

void SceneRenderer::SweepDeformed() {
    for (auto it = deformed_.begin(); it != deformed_.end();) {
        Deformed& d = it->second;
        // At frame 120, copies last used in frame 119 or 120 stay and those from 118 or before go,
        // as do those whose renderer is gone. The arrays of live renderers in the frame just drawn
        // are therefore kept.
        if (!d.owner || d.lastFrame + 1 < frame_) {
            if (d.vertexArray) gl::DeleteVertexArrays(1, &d.vertexArray);
            if (d.geometry) gl::DeleteBuffers(1, &d.geometry);
            it = deformed_.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws the collected lists into the camera's rectangle: clear, cull and sort, then opaque items,
// blobs and transparent items. A camera with an empty rectangle returns before it is counted or
// causes a compile.
void SceneRenderer::DrawCamera(const Camera& camera, int width, int height) {
    const Rect r = camera.pixelRect();
    const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    // Cuts the rectangle off at the target's edge: with a target 800 wide, x = 400 and a width of
    // 500 give 400.
    const int w = std::min(width - x, static_cast<int>(std::lround(r.width)));
    const int h = std::min(height - y, static_cast<int>(std::lround(r.height)));
    if (w <= 0 || h <= 0) return;
    CompilePrograms();
    ++stats_.cameras;
    gl::Viewport(x, y, w, h);
    // A clear is not limited by the viewport. Without the scissor, a camera covering half the
    // frame would wipe what the others drew.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(x, y, w, h);
    // Clearing depth has no effect while depth writes are off.
    gl::DepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor;
        gl::ClearColor(c.r, c.g, c.b, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    gl::Disable(GL_SCISSOR_TEST);

    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * view;
    const Frustum frustum(viewProjection);

    // Both lists point into items_, which must not grow or be rebuilt before the drawing below is
    // done.
    std::vector<const Item*> opaque;
    std::vector<const Item*> transparent;
    opaque.reserve(items_.size());
    for (Item& item : items_) {
        if (item.cullable && !frustum.Overlaps(item.boundsMin, item.boundsMax)) {
            ++stats_.culled;
            continue;
        }
        if (item.material->transparent) {
            const Vector3 centre = item.cullable ? (item.boundsMin + item.boundsMax) * 0.5f : item.position;
            // The camera looks along negative z in view space, so the sign is flipped: a centre at
            // z = -5 has depth 5 and is drawn before one at depth 2.
            item.depth = -view.MultiplyPoint3x4(centre).z;
            transparent.push_back(&item);
        } else {
            opaque.push_back(&item);
        }
    }
    // Opaque draws grouped by state to keep program, texture and vertex array switches few.
    std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
        // The queue comes first because it is a requested drawing order; the keys after it only
        // group equal state.
        if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
        if (a->skinned != b->skinned) return a->skinned < b->skinned;
        if (a->texture != b->texture) return a->texture < b->texture;
        return a->vertexArray < b->vertexArray;
    });
    // Blending needs the farthest surface first within a queue. Sub-meshes of one renderer have
    // equal depth, and the stable sort keeps them in mesh order.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item* a, const Item* b) {
        if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
        return a->depth > b->depth;
    });

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    DrawItems(opaque, viewProjection);

    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: 0.3 over 1 gives 0.3 + 0.7 =
    // 1, where the colour factors would give 0.79.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones, but writing no depth keeps them from
    // hiding each other.
    gl::DepthMask(GL_FALSE);
    // Blobs go over the finished opaque floor and under the transparent items.
    DrawBlobs(viewProjection);
    DrawItems(transparent, viewProjection);
    // Writes are turned on again because the clear in Render for a frame without cameras does not
    // set the mask itself.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
}

// Draws items in the given order and remembers the program, array, texture and bones in use, so
// only differences from the item before are sent to GL.
void SceneRenderer::DrawItems(const std::vector<const Item*>& items, const Matrix4x4& viewProjection) {
    if (items.empty()) return;
    GlProgram* current = nullptr;
    Locations* loc = nullptr;
    // Uniform values stay with their program, so view and light are sent once per program in each
    // call, even if skinned and static items alternate.
    bool preparedStatic = false, preparedSkinned = false;
    GLuint boundArray = 0, boundTexture = 0;
    // Starts at -1 because 0 is a real offset, that of the first skinned renderer.
    int boundBones = -1;
    gl::ActiveTexture(GL_TEXTURE0);
    for (const Item* item : items) {
        GlProgram* wanted = item->skinned ? skinnedProgram_.get() : staticProgram_.get();
        // Items of a program that failed to build are dropped, while those of the other one still
        // draw.
        if (!wanted->valid()) continue;
        if (wanted != current) {
            current = wanted;
            loc = item->skinned ? skinnedLocations_.get() : staticLocations_.get();
            current->Use();
            bool& prepared = item->skinned ? preparedSkinned : preparedStatic;
            if (!prepared) {
                prepared = true;
                gl::UniformMatrix4fv(loc->viewProjection, 1, GL_FALSE, viewProjection.m);
                // Passes the address of x for three floats, which relies on x, y and z lying next
                // to each other in Vector3.
                gl::Uniform3fv(loc->lightDirection, 1, &drawList_.lightDirection().x);
                gl::Uniform3fv(loc->lightColor, 1, &drawList_.lightColor().x);
                gl::Uniform3fv(loc->sky, 1, kSkyAmbient);
                gl::Uniform3fv(loc->ground, 1, kGroundAmbient);
                gl::Uniform1i(loc->texture, 0);
            }
            boundBones = -1;
        }
        if (item->vertexArray != boundArray) {
            gl::BindVertexArray(item->vertexArray);
            boundArray = item->vertexArray;
        }
        if (item->texture != boundTexture) {
            gl::BindTexture(GL_TEXTURE_2D, item->texture);
            boundTexture = item->texture;
        }
        // Sub-meshes of one renderer share an offset, so when they are drawn in a row their
        // matrices are sent once.
        if (item->skinned && item->boneOffset != boundBones) {
            gl::UniformMatrix4fv(loc->bones, item->boneCount, GL_FALSE,
                                 bonePool_[static_cast<std::size_t>(item->boneOffset)].m);
            boundBones = item->boneOffset;
        }
        gl::UniformMatrix4fv(loc->model, 1, GL_FALSE, item->model.m);
        gl::UniformMatrix3fv(loc->normalMatrix, 1, GL_FALSE, item->normalMatrix);
        const Color& c = item->material->color;
        const float color[4] = {c.r, c.g, c.b, c.a};
        gl::Uniform4fv(loc->color, 1, color);
        // Finds the word anywhere in the shader name, with exact case, so "Unlit/Color" matches
        // and "unlit" does not.
        const bool unlit = item->material->shaderName.find("Unlit") != std::string::npos;
        gl::Uniform1f(loc->unlit, unlit ? 1.0f : 0.0f);
        // The vertex array supplies the index buffer, so the last argument is a byte offset into
        // it and not a real address.
        gl::DrawElements(GL_TRIANGLES, item->range.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(item->range.offset));
        ++stats_.drawCalls;
    }
}

void SceneRenderer::DrawBlobs(const Matrix4x4& viewProjection) {
    if (blobs_.empty() || !blobProgram_->valid()) return;
    blobProgram_->Use();
    gl::UniformMatrix4fv(blobProgram_->Location("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    gl::Uniform1f(blobProgram_->Location("uStrength"), kBlobStrength);
    const GLint model = blobProgram_->Location("uModel");
    gl::BindVertexArray(blobArray_);
    // Pulled towards the camera in depth so the blob never fights with the floor it lies on.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1.0f, -4.0f);
    for (const Blob& blob : blobs_) {
        // The square spans -1 to 1, so scaling by a radius of 0.46 makes it 0.92 wide; it is
        // lifted slightly off the ground.
        const Matrix4x4 m = Matrix4x4::TRS(blob.position + Vector3(0.0f, 0.005f, 0.0f), Quaternion::identity,
                                           Vector3(blob.radius, 1.0f, blob.radius));
        gl::UniformMatrix4fv(model, 1, GL_FALSE, m.m);
        gl::DrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++stats_.drawCalls;
    }
    // Left on, the offset would also shift the transparent items that are drawn next.
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindVertexArray(0);
}

}  // namespace engine
