/*
 * Derives a local position and a rectangle from the layout values and the parent's rectangle.
 * Setters store their values and end in Changed, which moves the transform, reports a new size to
 * the layout and refreshes the children, so a change travels down the tree. In the other
 * direction, OnTransformChanged derives the anchored position from a local position set directly,
 * and applying_ keeps the two paths from feeding each other.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {

Rect ParentRectOf(const RectTransform& rt) {
    if (RectTransform* p = rt.parentRectTransform()) return p->rect();
    return Rect();
}

}  // namespace

RectTransform* RectTransform::parentRectTransform() const { return dynamic_cast<RectTransform*>(parent()); }

void RectTransform::SetAnchorMin(const Vector2& value) {
    anchorMin_ = value;
    Changed(true);
}
void RectTransform::SetAnchorMax(const Vector2& value) {
    anchorMax_ = value;
    Changed(true);
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(true);
}
void RectTransform::SetPivot(const Vector2& value) {
    pivot_ = value;
    // Children hang off the rectangle's corners, which move with the pivot.
    Changed(true);
}
void RectTransform::SetAnchoredPosition(const Vector2& value) {
    anchoredPosition_ = value;
    // Moving the rectangle leaves its size and its own local space as they were, so the children
    // need no refresh.
    Changed(false);
}
void RectTransform::SetSizeDelta(const Vector2& value) {
    sizeDelta_ = value;
    Changed(true);
}
void RectTransform::SetStretch() {
    anchorMin_ = Vector2::zero;
    anchorMax_ = Vector2::one;
    sizeDelta_ = Vector2::zero;
    anchoredPosition_ = Vector2::zero;
    Changed(true);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}
void RectTransform::SetOffsetMin(const Vector2& value) {
    Vector2 offset = value - offsetMin();
    // The position takes the share 1 - pivot of the shift so that the upper-right corner stays
    // put. With pivot 0.5, size 100 and position 0, raising the lower end from -50 to -30 gives
    // size 80 and position 10, whose upper end is still 50.
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    Changed(true);
}
void RectTransform::SetOffsetMax(const Vector2& value) {
    Vector2 offset = value - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Changed(true);
}

Rect RectTransform::rect() const {
    Rect parentRect = ParentRectOf(*this);
    Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = static_cast<int>(axis);
    Rect parentRect = ParentRectOf(*this);
    // Takes off the anchors' span, which rect() adds back: in a parent 200 wide with anchors 0 and
    // 1, a size of 150 stores -50.
    sizeDelta_[i] = size - parentRect.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    Changed(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The distance from anchor to pivot: at the right edge, inset 10, size 100 and pivot 0.5 give
    // -10 - 50 = -60.
    anchoredPosition_[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Changed(true);
}

// The point in the parent's local space where an anchored position of zero puts the pivot. In a
// parent from -100 to 100 with anchors 0 and 1 and pivot 0.25, it lies at -50.
Vector2 RectTransform::PivotReference() const {
    Rect parentRect = ParentRectOf(*this);
    Vector2 refMin = parentRect.min() + Vector2::Scale(parentRect.size(), anchorMin_);
    Vector2 refMax = parentRect.min() + Vector2::Scale(parentRect.size(), anchorMax_);
    return refMin + Vector2::Scale(refMax - refMin, pivot_);
}

void RectTransform::ApplyPosition() {
    Vector2 target = PivotReference() + anchoredPosition_;
    Vector3 current = localPosition();
    if (current.x == target.x && current.y == target.y) return;
    applying_ = true;
    SetLocalPosition(Vector3(target.x, target.y, current.z));
    applying_ = false;
}

void RectTransform::Changed(bool sizeMayChange) {
    ApplyPosition();
    if (!sizeMayChange) return;
    Vector2 size = rect().size();
    if (size != lastSize_) {
        lastSize_ = size;
        ++sizeVersion_;
        LayoutRebuilder::MarkLayoutDirty(this);
    }
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->Refresh();
    }
}

void RectTransform::Refresh() { Changed(true); }

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    // Someone moved the transform itself (a tween, a re-parent): the anchored position follows.
    Vector3 p = localPosition();
    anchoredPosition_ = Vector2(p.x, p.y) - PivotReference();
}

}  // namespace engine
