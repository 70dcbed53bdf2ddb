#pragma once
// One interface element under a screen point, as the event system's ray test finds it.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class Canvas;
class GameObject;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    // Null for screen-space overlay canvases. Valid for the frame the result was made in.
    const Camera* camera = nullptr;
    Vector2 screenPosition;
    // Drawing position: higher is drawn later, on top.
    int depth = 0;
    bool isValid() const { return gameObject.get() != nullptr; }
};

}  // namespace engine
