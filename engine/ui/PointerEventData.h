#pragma once
// What an interface event carries: for selection events only the event system; for pointer
// events the pointer's position and movement, where it was pressed, and the objects that
// received the press, the drag and the hover. One instance per pointer lives in the event
// system from press to release (for touches) or for the whole session (the mouse).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Camera;
class EventSystem;

struct BaseEventData {
    EventSystem* eventSystem = nullptr;
    // A handler sets this to tell the sender the event was dealt with.
    bool used = false;
};

struct PointerEventData : BaseEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool dragging = false;
    // Cleared when the press turned into a drag: the release then is not a click.
    bool eligibleForClick = false;
    bool pressed = false;
    // A potential-drag handler clears this to get drag events from the first movement.
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;      // the object that got the pointer-down (or would get the click)
    Ref<GameObject> rawPointerPress;   // the object actually under the pointer at the press
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    const Camera* pressEventCamera() const { return pointerPressRaycast.camera; }
    const Camera* enterEventCamera() const { return pointerCurrentRaycast.camera; }
};

}  // namespace engine
