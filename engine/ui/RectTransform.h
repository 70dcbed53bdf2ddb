#pragma once
// The transform of an interface element: a rectangle placed relative to its parent's rectangle by
// anchors (normalised points of the parent), a pivot (normalised point of itself), the anchored
// position (pivot relative to the anchors) and the size delta (size beyond the anchors' span).
// It replaces the object's plain Transform and keeps the local position in step with those
// values, so world-space maths, tweens of the position and sibling order all keep working.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public Cloneable<RectTransform, Transform> {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& value);
    void SetAnchoredPosition(const Vector2& value);
    void SetSizeDelta(const Vector2& value);
    // Stretches to fill the parent, with insets of zero.
    void SetStretch();

    // The lower-left and upper-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);

    // The rectangle in its own local space: the pivot is at the origin.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets the size along one axis, whatever the anchors span.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Pins one edge to the same edge of the parent at the inset, with the given size.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    RectTransform* parentRectTransform() const;

    // Recomputes the local position from the layout values, and the same for every child.
    void Refresh();
    // Bumped whenever the size changes (layout and labels compare it).
    unsigned sizeVersion() const { return sizeVersion_; }

    void OnTransformChanged() override;
    // A copy placed under a new parent takes its place from its layout values at once.
    void OnEnable() override { Refresh(); }

private:
    Vector2 PivotReference() const;
    void ApplyPosition();
    void Changed(bool sizeMayChange);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    bool applying_ = false;
    unsigned sizeVersion_ = 0;
    Vector2 lastSize_{-1.0f, -1.0f};
};

}  // namespace engine
