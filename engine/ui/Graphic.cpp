/*
 * Ties a graphic to its rectangle: Awake makes sure the object has one, and the accessors look up
 * the transform or canvas on each call instead of caching it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* EnsureRectTransform(GameObject* gameObject) {
    if (!gameObject) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(gameObject->transform())) return rt;
    return gameObject->AddComponent<RectTransform>();
}

// Gives null for a missing object or one whose transform is still plain.
RectTransform* Graphic::rectTransform() const {
    return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* camera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera);
}

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

}  // namespace engine
