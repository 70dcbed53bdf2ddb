/*
 * Turns pointer states, read from Input or passed in through PointerDown, PointerMove, PointerUp
 * and Click, into handler calls on interface objects. ProcessPointer sets the order: ray cast,
 * press, hover, drag, release. One PointerEventData per pointer id lives in pointers_ between
 * calls and carries the press, drag and hover state from one step to the next. Ray casts visit the
 * canvases in drawing order and are then reversed, so the first hit is the one drawn last, on top.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {

namespace {

std::vector<Ref<EventSystem>>& LiveSystems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

void CollectTargets(const GameObject& go, const Vector2& point, const Camera* camera, Canvas* canvas,
                    std::vector<RaycastResult>& out, int& depth) {
    if (go.IsDestroyed() || !go.activeInHierarchy()) return;
    const RectMask2D* clip = nullptr;
    for (const auto& component : go.components()) {
        if (component->IsDestroyed()) continue;
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic) {
            // Noted only so that the children can be skipped below when the point misses; this
            // object's own graphics get their mask test one by one.
            if (auto* mask = dynamic_cast<const RectMask2D*>(component.get()); mask && mask->isActiveAndEnabled()) clip = mask;
            continue;
        }
        if (!graphic->isActiveAndEnabled()) continue;
        // Counted before the target checks, so graphics that take no rays still use up a number.
        // The count runs on across canvases because RaycastAll owns it.
        const int order = depth++;
        // The plain flag is tested first; the mask and group tests run only for graphics the point
        // really hits.
        if (!graphic->raycastTarget) continue;
        if (!graphic->Raycast(point, camera)) continue;
        if (!RectMask2D::PointPassesMasks(&go, point, camera)) continue;
        if (!CanvasGroup::BlocksRaycastsAt(&go)) continue;
        RaycastResult r;
        r.gameObject = const_cast<GameObject*>(&go);
        r.graphic = graphic;
        r.canvas = canvas;
        r.camera = camera;
        r.screenPosition = point;
        r.depth = order;
        out.push_back(r);
    }
    Transform* t = go.transform();
    // A mask the point misses hides every target below it: the walk skips them (a list in a
    // scroll view is not visited when the pointer is elsewhere). Depths only order the hits.
    if (clip && t->childCount() > 0 && !RectMask2D::PointPassesMasks(&go, point, camera)) return;
    for (int i = 0; i < t->childCount(); ++i) CollectTargets(*t->GetChild(i)->gameObject(), point, camera, canvas, out, depth);
}

// Objects from the given one up to the root.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> chain;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject());
    return chain;
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& live = LiveSystems();
    std::erase_if(live, [](const Ref<EventSystem>& s) { return s.get() == nullptr; });
    return live.empty() ? nullptr : live.back().get();
}

void EventSystem::OnEnable() {
    auto& live = LiveSystems();
    // An earlier entry is removed first, so enabling a system again moves it to the back, where
    // current() looks. When it is disabled, the one enabled before it takes over.
    std::erase_if(live, [this](const Ref<EventSystem>& s) { return s.get() == this || s.get() == nullptr; });
    live.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(LiveSystems(), [this](const Ref<EventSystem>& s) { return s.get() == this || s.get() == nullptr; });
    // Presses, drags and hovers in progress are dropped here without up, end-drag or exit calls.
    pointers_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) return;  // a select handler that selects again would recurse
    if (object == selected_.get()) return;
    selecting_ = true;
    BaseEventData data;
    data.eventSystem = this;
    GameObject* previous = selected_.get();
    // Changed before the handlers run, so a deselect handler that asks for the selection already
    // sees the new object.
    selected_ = object;
    if (previous) ExecuteEvents::Execute<IDeselectHandler>(previous, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // The deselect handler may have destroyed the new object; selected_ then no longer matches and
    // no select call is made.
    if (object && selected_.get() == object)
        ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        // Pending layout is done first, so the point is tested against current rectangles.
        canvas->LayoutIfDirty();
        CollectTargets(*canvas->gameObject(), screenPoint, canvas->eventCamera(), canvas, hits, depth);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

void EventSystem::Update() {
    if (!readInput) return;
    for (const Pointer& p : Input::Pointers()) ProcessPointer(p);
    const Vector2 scroll = Input::mouseScrollDelta();
    if (scroll != Vector2::zero) ProcessScroll(Input::mousePosition(), scroll);
}

void EventSystem::ProcessPointer(const Pointer& pointer) {
    auto [it, inserted] = pointers_.try_emplace(pointer.id);
    PointerEventData& data = it->second;
    data.eventSystem = this;
    data.pointerId = pointer.id;
    data.delta = inserted ? Vector2::zero : pointer.position - data.position;
    data.position = pointer.position;

    // One ray cast serves the whole call: press, hover and release all use this target, even if a
    // handler changes the tree in between.
    auto hits = RaycastAll(pointer.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* target = data.pointerCurrentRaycast.gameObject.get();

    // The second test catches a pointer that is held but has no recorded press, such as a finger
    // already down when the system is enabled; it is treated as a new press.
    if (pointer.pressedThisFrame || (pointer.pressed && !data.pressed)) ProcessPress(data, target);
    // A touch only hovers while the finger is down; the mouse always does.
    if (pointer.id == Pointer::kMouseId || pointer.pressed) ProcessHover(data, target);
    if (data.pressed) ProcessDrag(data);
    // Comes after the drag step, so movement in the last frame reaches OnDrag before OnEndDrag. A
    // press and release reported in the same frame are both handled in this one call.
    if (pointer.releasedThisFrame || (!pointer.pressed && data.pressed)) {
        ProcessRelease(data, target, pointer.canceled);
        if (pointer.id != Pointer::kMouseId) {
            ProcessHover(data, nullptr);
            // A finger's record ends with its touch, so the same id used later starts with no old
            // position and a zero delta.
            pointers_.erase(pointer.id);
        }
    }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* target) {
    // Pressing inside the selected object keeps the selection; pressing elsewhere clears it.
    // ProcessPress does this before OnPointerDown, so a handler that selects its own object there
    // is not undone.
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(target);
    if (selectable != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* target) {
    data.pressed = true;
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.used = false;
    // Set again for each press, so a handler that turns it off in OnInitializePotentialDrag
    // affects this press only.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    DeselectIfSelectionChanged(target);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no pointer-down handler in the hierarchy, the click handler is remembered as the
    // pressed object, since ProcessRelease clicks only when the two match.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);

    const float now = Time::unscaledTime();
    if (pressed && pressed == data.pointerPress.get() && now - data.clickTime < multiClickTime) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = target;

    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    data.pointerDrag = drag;
    if (drag) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        const float moved = Vector2::Distance(data.position, data.pressPosition);
        // With a threshold of 10 pixels, a move of 9 waits and a move of 10 starts the drag. With
        // the threshold off, any movement starts it.
        if (data.useDragThreshold ? moved < pixelDragThreshold : moved <= 0.0f) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        data.eligibleForClick = false;
        // The press now belongs to the drag: the pressed object is released without a click.
        if (data.pointerPress.get() != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            // Cleared so that ProcessRelease does not send this object a second OnPointerUp.
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
    }
    // The target is read again because OnBeginDrag may have destroyed it. The frame that starts a
    // drag also sends its first OnDrag, while frames without movement send none.
    if (data.dragging && data.delta != Vector2::zero && data.pointerDrag.get()) {
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* target, bool canceled) {
    GameObject* pressed = data.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    // A click needs the release to resolve to the same object as the press, with no drag begun and
    // no cancel. Releasing over another button gives the pressed one its OnPointerUp but no click.
    if (pressed && pressed == clickHandler && data.eligibleForClick && !canceled) {
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging && data.pointerDrag.get()) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Reset only after the handlers have run, so OnPointerUp and OnEndDrag still see the drag as
    // active.
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
}

void EventSystem::ProcessHover(PointerEventData& data, GameObject* target) {
    GameObject* previous = data.pointerEnter.get();
    if (previous == target) return;
    const auto oldChain = Chain(previous);
    const auto newChain = Chain(target);
    // Objects that stay under the pointer (common ancestors) get neither exit nor enter.
    auto inChain = [](const std::vector<GameObject*>& chain, GameObject* go) {
        return std::find(chain.begin(), chain.end(), go) != chain.end();
    };
    // Chains run from the object up to the root, so after the first shared ancestor the rest is
    // shared too and the loop can stop. Moving from a label in one button to a second button on
    // the same panel sends exit to the label and the first button and enter to the second button;
    // the panel gets neither.
    for (GameObject* go : oldChain) {
        if (inChain(newChain, go)) break;
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Switched between the two loops: exit handlers still see the old object in pointerEnter,
    // enter handlers the new one.
    data.pointerEnter = target;
    for (GameObject* go : newChain) {
        if (inChain(oldChain, go)) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::ProcessScroll(const Vector2& position, const Vector2& delta) {
    // A temporary record, so scrolling leaves the mouse's own press and hover state alone.
    PointerEventData data;
    data.eventSystem = this;
    data.position = position;
    data.scrollDelta = delta;
    auto hits = RaycastAll(position);
    if (hits.empty()) return;
    data.pointerCurrentRaycast = hits.front();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    Pointer p;
    p.id = pointerId;
    p.position = position;
    p.pressed = true;
    p.pressedThisFrame = true;
    ProcessPointer(p);
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
    Pointer p;
    p.id = pointerId;
    p.position = position;
    auto it = pointers_.find(pointerId);
    // Carries the recorded press over, so moving while pressed can drag. With pressed left false,
    // ProcessPointer would take the move for a release.
    p.pressed = it != pointers_.end() && it->second.pressed;
    ProcessPointer(p);
}

void EventSystem::PointerUp(int pointerId, const Vector2& position, bool canceled) {
    Pointer p;
    p.id = pointerId;
    p.position = position;
    p.releasedThisFrame = true;
    p.canceled = canceled;
    ProcessPointer(p);
}

void EventSystem::Click(const Vector2& position, int pointerId) {
    // Each half does its own ray cast, so if a pointer-down handler hides the object, the release
    // no longer finds it and no click follows.
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

}  // namespace engine
