#pragma once
// The common part of layout groups: padding, where the children sit when they do not fill the
// group, the list of children taking part (active, with a RectTransform, not ignoring layout),
// and the group's own layout sizes, which its parent's layout reads.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutSettings.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    void Awake() override;
    bool LayoutSettingsChanged() override;

protected:
    // The settings of the kind of group beyond padding and alignment.
    virtual bool OwnSettingsChanged() { return false; }
    RectTransform* rectTransform() const;
    std::vector<RectTransform*> RectChildren() const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float AlignmentOnAxis(int axis) const;
    // Where content of the given size (without padding) starts along the axis, from the left or
    // top edge, after alignment.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child by its top-left corner: inset from the group's left or top edge.
    static void SetChildAlongAxis(RectTransform* child, int axis, float position, float size);
    static void SetChildPositionAlongAxis(RectTransform* child, int axis, float position);

    struct Settings {
        RectOffset padding;
        TextAnchor childAlignment;
        bool operator==(const Settings& o) const {
            return padding.left == o.padding.left && padding.right == o.padding.right && padding.top == o.padding.top &&
                   padding.bottom == o.padding.bottom && childAlignment == o.childAlignment;
        }
    };
    LayoutSettings<Settings> settings_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
