/*
 * Sets a rectangle to its measured minimum or preferred size, one axis per call (0 horizontal, 1
 * vertical); an unconstrained axis or an object without a RectTransform is left alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Awake() { EnsureRectTransform(gameObject()); }

void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    // An axis that already has the wanted size is not set again.
    if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
}

}  // namespace engine
