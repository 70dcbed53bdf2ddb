#pragma once
// Clips everything below it to its own rectangle: drawing is cut at the edges (the renderer
// scissors to the clip rectangle of each quad) and pointer rays outside it miss the children.
#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class GameObject;

class RectMask2D : public Cloneable<RectMask2D> {
public:
    // The rectangle's screen-pixel bounds.
    Rect ScreenRect(const Camera* camera) const;
    // False when an enabled mask strictly above the object leaves the point outside.
    static bool PointPassesMasks(const GameObject* object, const Vector2& screenPoint, const Camera* camera);
    void Awake() override;
};

}  // namespace engine
