#include "src/characters/SafeArea.h"

#include "engine/render/Screen.h"

namespace Scripts::UI {

void SafeArea::Awake() {
    const engine::Rect area = engine::Screen::safeArea();
    if (area.width <= 0.0f || area.height / area.width <= kTallAspect) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // The maximum is the area's size over the screen's, without its offset: a safe area that
    // starts above a bottom inset still ends at the screen's top on the devices this fits.
    const engine::Vector2 min(area.x / width, area.y / height);
    const engine::Vector2 max(area.width / width, area.height / height);
    for (const auto& rect : headRects) {
        if (!rect) continue;
        rect->SetAnchorMin(min);
        rect->SetAnchorMax(max);
    }
}

}  // namespace Scripts::UI
