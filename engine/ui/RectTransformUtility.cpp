#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (!rect) return false;
    Ray ray;
    if (camera) {
        ray = camera->ScreenPointToRay(Vector3(screenPoint, 0.0f));
    } else {
        // Starting at a far negative z lets a rectangle at z = 0 be met at distance 100000, with
        // the screen x and y unchanged.
        ray = Ray(Vector3(screenPoint.x, screenPoint.y, -100000.0f), Vector3::forward);
    }
    const Vector3 normal = rect->rotation() * Vector3::forward;
    const Vector3 origin = rect->position();
    const float denominator = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denominator) < 1e-6f) return false;
    // Solves the plane equation along the ray; the check above keeps the divisor away from zero.
    const float distance = Vector3::Dot(origin - ray.origin, normal) / denominator;
    if (distance < 0.0f) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    if (!rect) return false;
    // A rectangle scaled flat in x or y (a panel that starts opening from scale 0) covers no
    // point. One flat only in depth (scaled to z 0) still covers its area, but its world-to-local
    // matrix has no inverse, whose garbage would place every point in it; the point is then read
    // along the rectangle's own axes.
    const Matrix4x4 toWorld = rect->localToWorldMatrix();
    const Vector3 axisX = toWorld.MultiplyVector(Vector3::right);
    const Vector3 axisY = toWorld.MultiplyVector(Vector3::up);
    constexpr float kFlat = 1e-12f;
    if (axisX.SqrMagnitude() < kFlat || axisY.SqrMagnitude() < kFlat) return false;
    if (toWorld.MultiplyVector(Vector3::forward).SqrMagnitude() < kFlat) {
        Vector3 world;
        if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
        const Vector3 offset = world - rect->position();
        const Vector2 local(Vector3::Dot(offset, axisX) / axisX.SqrMagnitude(), Vector3::Dot(offset, axisY) / axisY.SqrMagnitude());
        return rect->rect().Contains(local);
    }
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return Vector2(worldPoint.x, worldPoint.y);
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return Vector2(s.x, s.y);
}

}  // namespace engine
