#pragma once
// What a frame draws, found without any graphics state: one walk over the scene (or one object's
// tree) in hierarchy order that builds each world matrix once from its parent's, lists every
// enabled mesh and skinned mesh renderer with its mesh and world matrix, and picks the frame's
// directional light. The window's SceneRenderer turns the list into draw calls; tests read it
// headless.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Mesh;
class Renderer;
class SkinnedMeshRenderer;
class Transform;

class SceneDrawList {
public:
    struct Drawable {
        const GameObject* object = nullptr;
        Matrix4x4 world;
        Renderer* renderer = nullptr;
        SkinnedMeshRenderer* skinned = nullptr;  // set when the renderer is a skinned one
        std::shared_ptr<Mesh> mesh;              // may be null: the renderer has nothing to draw
    };

    // The light's share of the final colour, so a fully lit white surface ends near white.
    static constexpr float kLightScale = 0.72f;

    // The active scene's live objects, or with `only` that object's tree drawn as if active:
    // only objects switched off themselves, inside the tree, are left out.
    void Collect(const GameObject* only);

    const std::vector<Drawable>& drawables() const { return drawables_; }
    // Towards the first active directional light, and its colour times its intensity (and
    // kLightScale); both zero without one.
    const Vector3& lightDirection() const { return lightDirection_; }
    const Vector3& lightColor() const { return lightColor_; }
    // A transform's world matrix as the walk built it; one the walk did not reach is worked out.
    Matrix4x4 WorldOf(const Transform& transform) const;

private:
    // `hidden` tells whether an object is left out with its children.
    void Visit(const GameObject& object, const Matrix4x4& parentWorld, bool (*hidden)(const GameObject&));

    std::vector<Drawable> drawables_;
    std::unordered_map<const Transform*, Matrix4x4> worlds_;
    Vector3 lightDirection_;
    Vector3 lightColor_;
};

}  // namespace engine
