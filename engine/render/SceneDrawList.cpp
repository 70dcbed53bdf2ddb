/*
 * Builds the draw list with a depth-first walk that hands each object's world matrix down to its
 * children. Collect empties the previous results, picks a directional light, then starts Visit at
 * one object or at the active scene's roots. Visit fills both the drawables and the matrix table
 * WorldOf reads, so a visited transform that moves later still reports its old matrix until the
 * next Collect.
 */
#include "engine/render/SceneDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void SceneDrawList::Collect(const GameObject* only) {
    drawables_.clear();
    worlds_.clear();

    lightDirection_ = Vector3::zero;
    lightColor_ = Vector3::zero;
    for (Light* light : Light::activeLights()) {
        if (light->type != LightType::Directional) continue;
        // The light travels along its +z; shading wants the direction towards it.
        lightDirection_ = (-light->transform()->forward()).Normalized();
        // White light at intensity 1 gives 0.72 in each channel; nothing is clamped, so intensity
        // 2 gives 1.44.
        const float k = light->intensity * kLightScale;
        lightColor_ = Vector3(light->color.r * k, light->color.g * k, light->color.b * k);
        break;
    }

    if (only) {
        if (only->IsDestroyed()) return;
        const Transform* parent = only->transform()->parent();
        // Starting from the parent's world matrix keeps the tree where it stands in the scene,
        // while inactive ancestors do not hide it.
        Visit(*only, parent ? parent->localToWorldMatrix() : Matrix4x4::identity,
              [](const GameObject& o) { return o.IsDestroyed() || !o.activeSelf(); });
        return;
    }
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    for (GameObject* root : scene->GetRootGameObjects())
        Visit(*root, Matrix4x4::identity, [](const GameObject& o) { return o.IsDestroyed() || !o.activeInHierarchy(); });
}

Matrix4x4 SceneDrawList::WorldOf(const Transform& transform) const {
    auto it = worlds_.find(&transform);
    return it != worlds_.end() ? it->second : transform.localToWorldMatrix();
}

void SceneDrawList::Visit(const GameObject& object, const Matrix4x4& parentWorld, bool (*hidden)(const GameObject&)) {
    if (hidden(object)) return;
    const Transform* t = object.transform();
    // Each world matrix is built once from its parent's, instead of walking up for every object.
    const Matrix4x4 world = parentWorld * Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // Recorded before the renderer checks, so WorldOf also finds visited objects that draw
    // nothing.
    worlds_[t] = world;
    for (const auto& component : object.components()) {
        if (component->IsDestroyed()) continue;
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (!renderer || !renderer->enabled()) continue;
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
            drawables_.push_back({&object, world, renderer, skinned, skinned->sharedMesh()});
        } else if (dynamic_cast<MeshRenderer*>(renderer)) {
            // Without a filter nothing is listed; a filter with a null mesh still adds an entry.
            const MeshFilter* filter = object.GetComponent<MeshFilter>();
            if (filter) drawables_.push_back({&object, world, renderer, nullptr, filter->sharedMesh});
        }
    }
    for (int i = 0; i < t->childCount(); ++i) Visit(*t->GetChild(i)->gameObject(), world, hidden);
}

}  // namespace engine
