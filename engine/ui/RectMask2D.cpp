/*
 * Measures a mask's rectangle on screen and tests a point against the masks met while climbing the
 * hierarchy, where one enabled mask that excludes the point is enough to reject it.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void RectMask2D::Awake() { EnsureRectTransform(gameObject()); }

Rect RectMask2D::ScreenRect(const Camera* camera) const {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return Rect();
    auto corners = rt->GetWorldCorners();
    Vector2 lo = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    Vector2 hi = lo;
    // All four corners are projected because rotation can make any of them the extreme. At one
    // pixel per unit, a square of side 100 turned by 45 degrees gets bounds about 141 wide.
    for (const auto& c : corners) {
        Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, c);
        lo = Vector2::Min(lo, s);
        hi = Vector2::Max(hi, s);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectMask2D::PointPassesMasks(const GameObject* object, const Vector2& screenPoint, const Camera* camera) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (auto* mask : t->gameObject()->GetComponents<RectMask2D>()) {
            if (!mask->isActiveAndEnabled()) continue;
            auto* rt = dynamic_cast<RectTransform*>(t);
            if (rt && !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, camera)) return false;
        }
    }
    return true;
}

}  // namespace engine
