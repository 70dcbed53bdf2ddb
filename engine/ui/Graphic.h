#pragma once
// The base of everything a canvas draws (images, labels): a colour, whether it catches pointer
// rays, and the quads it adds to the draw list in its rectangle. A selectable's transition tints
// it through a separate multiplier so the authored colour stays as it was set.
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    Color tint() const { return tint_; }
    void SetTint(const Color& value) { tint_ = value; }
    Color EffectiveColor() const { return color * tint_; }

    // Adds this graphic's quads; called in hierarchy order.
    virtual void Populate(const UIDrawContext& context) = 0;
    // Whether a screen point hits this graphic (its rectangle, by default).
    virtual bool Raycast(const Vector2& screenPoint, const Camera* camera) const;

    // Gives the object a RectTransform when it still has a plain Transform.
    void Awake() override;

private:
    Color tint_ = Color::white;
};

// Replaces a plain Transform by a RectTransform; returns the object's RectTransform.
RectTransform* EnsureRectTransform(GameObject* gameObject);

}  // namespace engine
