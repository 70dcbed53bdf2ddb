#pragma once
// Lays children out in a row or a column: spacing between them, whether the group sets their
// sizes (from their layout sizes) and whether they expand to share spare room.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

protected:
    bool OwnSettingsChanged() override {
        return own_.Changed({spacing, childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight});
    }
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    struct Settings {
        float spacing;
        bool controlWidth, controlHeight, expandWidth, expandHeight;
        bool operator==(const Settings&) const = default;
    };
    LayoutSettings<Settings> own_;
    void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                    float& preferred, float& flexible) const;
};

}  // namespace engine
