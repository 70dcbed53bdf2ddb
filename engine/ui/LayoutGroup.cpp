/*
 * Gives layout groups their list of participating children, their stored size totals and the
 * arithmetic that places children. Axis 0 is horizontal and axis 1 vertical throughout, with
 * positions measured from the left or top edge. A derived group stores its totals through
 * SetLayoutInputForAxis, and the size getters then report them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Awake() { EnsureRectTransform(gameObject()); }

bool LayoutGroup::LayoutSettingsChanged() {
    // Both comparisons run before they are combined, because a short-circuit would leave the
    // group's own record out of date and report the same change again later.
    const bool base = settings_.Changed({padding, childAlignment});
    const bool own = OwnSettingsChanged();
    return base || own;
}

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    if (!t) return out;
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        if (!c->gameObject()->activeInHierarchy()) continue;
        auto* child = dynamic_cast<RectTransform*>(c);
        if (!child || LayoutUtility::IgnoresLayout(child)) continue;
        out.push_back(child);
    }
    return out;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorHorizontal(childAlignment) : AnchorVerticalFromTop(childAlignment);
}

// Shares out the space left over according to the alignment. With 100 available, padding of 10 on
// both sides, content of 60 and a factor of 0.5, the surplus is 20 and the content starts at 20.
// Content that is too large makes the surplus negative.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = rectTransform()->rect().size()[axis];
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, position, size);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform* child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child->rect().size()[axis]);
}

}  // namespace engine
