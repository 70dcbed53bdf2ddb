/*
 * Scrolls a content rectangle against a view by changing its anchored position. Drag and wheel
 * events set the position directly, while LateUpdate does the work over time: spring, glide,
 * measuring velocity during a drag, and raising the change event. Both paths ask CalculateOffset
 * how far a planned move overshoots an edge, measured in the view's local space. OnDrag relies on
 * the start points stored by OnBeginDrag and does nothing until that has succeeded.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void ScrollRect::Awake() { EnsureRectTransform(gameObject()); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* view = viewRect();
    return view ? view->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return Rect();
    // The extremes of the four corners in view space give an axis-aligned box, even for rotated or
    // scaled content.
    auto corners = c->GetWorldCorners();
    Vector2 lo(1e30f, 1e30f);
    Vector2 hi(-1e30f, -1e30f);
    for (const auto& corner : corners) {
        Vector3 local = view->InverseTransformPoint(corner);
        lo = Vector2::Min(lo, Vector2(local.x, local.y));
        hi = Vector2::Max(hi, Vector2(local.x, local.y));
    }
    // Content smaller than the view behaves as if it filled the view around its pivot, so it
    // rests at the pivot's side instead of floating anywhere inside.
    const Rect view_ = view->rect();
    const Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 100 high, content 40 high and pivot y 1, diff is 60: the bottom moves down
        // by 60 and the top stays.
        const float diff = view_.size()[axis] - (hi[axis] - lo[axis]);
        if (diff > 0.0f) {
            lo[axis] -= diff * pivot[axis];
            hi[axis] += diff * (1.0f - pivot[axis]);
        }
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// Returns the correction to add to a move of delta so that the content still reaches the view's
// edges. With the view at 0 to 100 and content at -50 to 150, a delta of 70 puts the lower edge at
// 20, so the offset is -20. Gaps up to 0.001 are ignored, which keeps rounding noise from starting
// a spring.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        const float min = bounds.min()[axis] + delta[axis];
        const float max = bounds.max()[axis] + delta[axis];
        const float minOffset = view.min()[axis] - min;
        const float maxOffset = view.max()[axis] - max;
        if (minOffset < -0.001f) {
            offset[axis] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[axis] = maxOffset;
        }
    }
    return offset;
}

// Gives the part of an overshoot that is shown, keeping its sign and levelling off towards
// viewSize. An overshoot of 100 in a view of 100 gives about 35.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content.get()) return;
    // Measured from the press, not from where the drag threshold was crossed, so the content
    // stays under the finger.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.pressPosition,
                                                                 eventData.pressEventCamera(), local))
        return;
    pointerStartLocal_ = local;
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || !isActiveAndEnabled() || !content.get()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                 eventData.pressEventCamera(), local))
        return;
    // Worked out from the start points each time, not added to the last position, so the damping
    // below does not build up between events.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds reflect where the content is now, so the planned position is passed as a
    // difference.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Past the edge the content follows the finger less and less.
        const Vector2 viewSize = ViewBounds().size();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentAnchoredPosition(position);
}

// The velocity gathered by LateUpdate is left in place, so the glide continues from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content.get()) return;
    Vector2 delta = eventData.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1.0f;
    if (vertical && !horizontal) {
        // With one axis enabled the stronger wheel direction drives it, so a sideways wheel can
        // scroll a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                // The target is the edge itself. The speed goes in and out by reference, so
                // leftover velocity carries into the spring.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity,
                                                   1e30f, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // velocity of 1000 falls to 135 after one second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            const Vector2 clampOffset = CalculateOffset(position - c->anchoredPosition());
            position += clampOffset;
            // Hitting an edge ends the glide on that axis, or it would keep pushing outwards.
            for (int axis = 0; axis < 2; ++axis)
                if (clampOffset[axis] != 0.0f) velocity_[axis] = 0.0f;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f && hasPrevious_) {
        const Vector2 newVelocity = (c->anchoredPosition() - previousPosition_) / dt;
        // Blends towards the latest speed, by 20% at a dt of 0.02, so one uneven frame before
        // release does not decide the flick.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    const Vector2 now = c->anchoredPosition();
    // Comparing with the last frame catches a move whether it came from a drag, the wheel or a
    // setter. A move made inside the handler is reported next frame, as now was read before the
    // call.
    if (hasPrevious_ && now != previousPosition_) onValueChanged.Invoke(normalizedPosition());
    previousPosition_ = now;
    hasPrevious_ = true;
}

Vector2 ScrollRect::normalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float range = bounds.size()[axis] - view.size()[axis];
        if (range <= 0.001f) {
            // With nothing to scroll, dividing by range is avoided: 1 when the content starts
            // below the view's lower edge, otherwise 0.
            result[axis] = view.min()[axis] > bounds.min()[axis] + 0.001f ? 1.0f : 0.0f;
            continue;
        }
        // A view at 0 to 100 with content at -50 to 150 gives 50 / 100 = 0.5; an elastic overshoot
        // can leave 0 to 1.
        result[axis] = (view.min()[axis] - bounds.min()[axis]) / range;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
    SetHorizontalNormalizedPosition(value.x);
    SetVerticalNormalizedPosition(value.y);
}

// With the view at 0 to 100 and content at -50 to 150, a value of 0.25 aims the left edge at -25,
// a shift of 25. The position is written directly, so this works with horizontal off, and value is
// not clamped.
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float range = bounds.width - view.width;
    const float target = view.xMin() - value * range;
    Vector2 p = c->anchoredPosition();
    p.x += target - bounds.xMin();
    c->SetAnchoredPosition(p);
    velocity_.x = 0.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float range = bounds.height - view.height;
    // 0 lines up the bottom edges and 1 the top edges. ContentBounds pads small content to the
    // view's size, so range is then about 0 and value has no effect.
    const float target = view.yMin() - value * range;
    Vector2 p = c->anchoredPosition();
    p.y += target - bounds.yMin();
    c->SetAnchoredPosition(p);
    velocity_.y = 0.0f;
}

}  // namespace engine
