#pragma once
// Routes the player's pointers to the interface: each frame it reads the pointers from Input,
// finds the topmost raycast target under each (later in the hierarchy is on top; inactive objects
// and disabled graphics catch nothing) and sends enter/exit, down, up, click and the drag
// events to the nearest handler. It also owns the selection (the focused text field). Owns one
// PointerEventData per pointer; the live system is EventSystem::current().
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Pointer.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class EventSystem : public Cloneable<EventSystem> {
public:
    // Screen pixels the pointer must travel from the press before a drag begins.
    float pixelDragThreshold = 10.0f;
    // Seconds between two clicks that still count as a double click.
    float multiClickTime = 0.3f;
    // Poll Input each Update; off when the caller feeds ProcessPointer itself.
    bool readInput = true;

    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the previous object (IDeselectHandler), then selects this one (ISelectHandler).
    void SetSelectedGameObject(GameObject* object);

    // Every raycast target under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint) const;
    bool IsPointerOverGameObject(int pointerId = Pointer::kMouseId) const;

    // One pointer's state for this frame, as Input reports it.
    void ProcessPointer(const Pointer& pointer);
    void ProcessScroll(const Vector2& position, const Vector2& delta);
    // Shorthands over ProcessPointer for automation and tests.
    void PointerDown(int pointerId, const Vector2& position);
    void PointerMove(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position, bool canceled = false);
    void Click(const Vector2& position, int pointerId = Pointer::kMouseId);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessPress(PointerEventData& data, GameObject* target);
    void ProcessDrag(PointerEventData& data);
    void ProcessRelease(PointerEventData& data, GameObject* target, bool canceled);
    void ProcessHover(PointerEventData& data, GameObject* target);
    void DeselectIfSelectionChanged(GameObject* target);

    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine
