#include "app/scenes/StartMenuFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace app {
namespace {

struct Box {
    engine::Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    engine::Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    bool empty() const { return min.x > max.x; }
    void Add(const engine::Vector3& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    // The mesh's own box, carried into the world by the transform of the object it is drawn at.
    void AddMesh(const engine::Mesh& mesh, const engine::Transform& at) {
        const engine::Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
        for (int corner = 0; corner < 8; ++corner)
            Add(at.TransformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
    }
};

// Everything the model draws, in the view's own axes (x right, y up, z forward).
Box ModelBox(const engine::GameObject& model, const engine::Transform& view) {
    Box world;
    for (auto* skinned : model.GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        if (skinned->sharedMesh()) world.AddMesh(*skinned->sharedMesh(), *skinned->transform());
    for (auto* filter : model.GetComponentsInChildren<engine::MeshFilter>())
        if (filter->sharedMesh) world.AddMesh(*filter->sharedMesh, *filter->transform());
    Box local;
    if (world.empty()) return local;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p(corner & 1 ? world.max.x : world.min.x, corner & 2 ? world.max.y : world.min.y,
                                corner & 4 ? world.max.z : world.min.z);
        const engine::Vector3 d = p - view.position();
        local.Add({engine::Vector3::Dot(d, view.right()), engine::Vector3::Dot(d, view.up()), engine::Vector3::Dot(d, view.forward())});
    }
    return local;
}

}  // namespace

bool StartMenuFraming::Fit() {
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (!model || width <= 0 || height <= 0) return false;
    engine::Transform* view = transform();
    const Box box = ModelBox(*model->gameObject(), *view);
    if (box.empty()) return false;
    fittedWidth_ = width;
    fittedHeight_ = height;

    // The free band of the screen, as shares of its height (0 at the bottom).
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float canvasHeight = static_cast<float>(height) / std::max(scale, 1e-6f);
    const bool landscape = width > height;
    const float bottom = std::clamp((landscape ? kBottomLandscape : kBottomPortrait) / canvasHeight, 0.0f, 0.45f);
    const float top = 1.0f - std::clamp((landscape ? kTopLandscape : kTopPortrait) / canvasHeight, 0.0f, 0.45f);
    const float band = (top - bottom) * (1.0f - 2.0f * kMargin);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);

    // Distance to the front of the box at which its height fills the band and its width fits the
    // screen; the box is seen from its front, so the front face is the larger one on screen.
    const float tanHalf = std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const engine::Vector3 size = box.max - box.min;
    const float forHeight = size.y / (band * 2.0f * tanHalf);
    const float across = landscape ? 2.0f * kLandscapeCentre * 0.9f : 0.9f;
    const float forWidth = size.x / (across * 2.0f * tanHalf * aspect);
    const float distance = std::max(forHeight, forWidth);

    // The box's centre goes to the middle of the band, horizontally to the middle of the screen.
    const engine::Vector3 centre = (box.min + box.max) * 0.5f;
    const float front = box.min.z;
    const float bandMiddle = (top + bottom) * 0.5f;
    const float lift = (bandMiddle - 0.5f) * 2.0f * distance * tanHalf;
    const float shift = ((landscape ? kLandscapeCentre : 0.5f) - 0.5f) * 2.0f * distance * tanHalf * aspect;
    const engine::Vector3 move =
        view->right() * (centre.x - shift) + view->up() * (centre.y - lift) + view->forward() * (front - distance);
    view->SetPosition(view->position() + move);

    if (engine::RectTransform* button = createButton.get()) {
        const float canvasWidth = static_cast<float>(width) / std::max(scale, 1e-6f);
        engine::Vector2 at = button->anchoredPosition();
        at.x = landscape ? kLandscapeButtonShift * canvasWidth : 0.0f;
        button->SetAnchoredPosition(at);
    }
    return true;
}

void StartMenuFraming::LateUpdate() {
    if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) Fit();
}

}  // namespace app
