/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport, screen and
 * ray form. The conversions chain through viewport space, where the visible area runs from 0 to 1
 * on both axes and z carries the distance in front of the camera. The pixel rectangle comes from
 * the target texture if there is one, otherwise from the screen, and it also sets the aspect ratio
 * unless an override is given. Drawing is handed to the offscreen renderer and needs a target
 * texture.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// Live cameras in the order they were enabled. Refs, so a camera destroyed without OnDisable
// (its application torn down) simply reads null and is skipped.
std::vector<Ref<Camera>>& LiveCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

void Prune() {
    auto& cameras = LiveCameras();
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](const Ref<Camera>& c) { return !c; }),
                  cameras.end());
}
}  // namespace

void Camera::OnEnable() {
    // Clears entries of destroyed cameras here, so the list doesn't grow with dead references as
    // scenes come and go.
    Prune();
    LiveCameras().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() {
    auto& cameras = LiveCameras();
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
                  cameras.end());
}

Result<void> Camera::Render(const GameObject* only) const {
    if (!targetTexture) return Fail(ErrorKind::Invalid, "the camera has no target texture to draw into");
    return OffscreenRender::Draw(*this, *targetTexture, only);
}

Camera* Camera::main() {
    // When several cameras carry the tag, the one enabled earliest wins; disabling and enabling a
    // camera again moves it to the back.
    for (const auto& camera : LiveCameras()) {
        if (camera && camera->CompareTag("MainCamera")) return camera.get();
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const auto& camera : LiveCameras()) {
        if (camera) out.push_back(camera.get());
    }
    return out;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    // Clamping the edges rather than the size cuts off the part outside the target: x from 0.5 to
    // 1.5 on a target 800 wide becomes pixels 400 to 800.
    const float xMin = std::clamp(rect.xMin(), 0.0f, 1.0f), xMax = std::clamp(rect.xMax(), 0.0f, 1.0f);
    const float yMin = std::clamp(rect.yMin(), 0.0f, 1.0f), yMax = std::clamp(rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(xMin * w, yMin * h, xMax * w, yMax * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const Rect r = pixelRect();
    // An empty rectangle gives 1, which avoids a division by zero in the projection.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Built from position and rotation alone, so the transform's scale doesn't affect the view.
    return Matrix4x4::CameraView(t->position(), t->rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = orthographicSize * aspect();
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(position);
    // Camera space looks along negative z, so the sign is flipped to make distances in front
    // positive.
    const float distance = -eye.z;
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = orthographicSize * aspect();
        return {0.5f + 0.5f * eye.x / halfWidth, 0.5f + 0.5f * eye.y / halfHeight, distance};
    }
    // Perspective divide by the distance; a point in the camera's own plane has no projection,
    // so it is pushed to a tiny distance instead of dividing by zero.
    const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Keeps the sign, so a point just behind the camera still counts as behind. The returned z is
    // the unaltered distance.
    const float d = std::fabs(distance) < 1e-6f ? (distance < 0.0f ? -1e-6f : 1e-6f) : distance;
    // With a 90 degree field of view and aspect 1, eye x = 1 at distance 2 gives 0.5 here and 0.75
    // in the viewport.
    const float ndcX = eye.x / (d * tanHalf * aspect());
    const float ndcY = eye.y / (d * tanHalf);
    return {0.5f + 0.5f * ndcX, 0.5f + 0.5f * ndcY, distance};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const float ndcX = position.x * 2.0f - 1.0f;
    const float ndcY = position.y * 2.0f - 1.0f;
    const float distance = position.z;
    Vector3 eye;
    if (orthographic) {
        eye = Vector3(ndcX * orthographicSize * aspect(), ndcY * orthographicSize, -distance);
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        // Undoes the perspective divide: viewport x = 0.75 at distance 2, with the same 90 degree
        // view, gives eye x = 1 again. This must stay the inverse of WorldToViewportPoint.
        eye = Vector3(ndcX * distance * tanHalf * aspect(), ndcY * distance * tanHalf, -distance);
    }
    return worldToCameraMatrix().Inverse().MultiplyPoint3x4(eye);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    const Rect r = pixelRect();
    return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    const Rect r = pixelRect();
    // A rectangle without width or height maps to 0 on that axis instead of dividing by zero.
    return {r.width > 0.0f ? (position.x - r.x) / r.width : 0.0f,
            r.height > 0.0f ? (position.y - r.y) / r.height : 0.0f, position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    // The ray starts on the near plane, so nothing between the camera and that plane can be hit.
    const Vector3 onNear = ViewportToWorldPoint(Vector3(position.x, position.y, nearClipPlane));
    if (orthographic) return Ray(onNear, transform()->forward());
    // Perspective rays fan out from the camera's position through the near point, whereas
    // orthographic ones all run parallel to forward.
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

}  // namespace engine
