#pragma once
// Reads the combined layout sizes of an object from every enabled ILayoutElement on it.
#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    // Never below the minimum size.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // True when an enabled LayoutElement on the object asks layout groups to skip it.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace engine
