/*
 * Derives one uniform scale from the dialog and screen sizes and gives the backdrop that scale
 * plus a size that offsets it.
 */
#include "app/scenes/DialogFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace app {

// The tighter axis wins: a 1000 by 1600 dialog on a 1920 by 1080 screen with margin 30 gets 1020 /
// 1600 = 0.6375. A zero size on an axis sets no limit there.
float DialogFit::FitScale(engine::Vector2 screenSize, engine::Vector2 dialogSize, float margin) {
    float scale = 1.0f;
    if (dialogSize.y > 0 && screenSize.y > 0) scale = std::min(scale, (screenSize.y - 2 * margin) / dialogSize.y);
    if (dialogSize.x > 0 && screenSize.x > 0) scale = std::min(scale, (screenSize.x - 2 * margin) / dialogSize.x);
    // A screen smaller than the margins still shows something.
    return std::max(scale, 0.1f);
}

void DialogFit::Fit() {
    auto* backdrop = gameObject()->GetComponent<engine::RectTransform>();
    engine::RectTransform* box = dialog.get();
    engine::RectTransform* screen = backdrop ? backdrop->parentRectTransform() : nullptr;
    if (!backdrop || !box || !screen) return;
    const engine::Rect area = screen->rect();
    const engine::Vector2 screenSize(area.width, area.height);
    const engine::Vector2 dialogSize = box->sizeDelta();
    const float scale = FitScale(screenSize, dialogSize, margin);
    // With anchors stretched to the parent, scale 0.5 on a 1000-wide screen adds 1000, and 2000 *
    // 0.5 covers 1000 again.
    const engine::Vector2 grow(screenSize.x * (1.0f / scale - 1.0f), screenSize.y * (1.0f / scale - 1.0f));
    // Fit runs every frame, so unchanged values are not written again.
    if (backdrop->localScale().x != scale) backdrop->SetLocalScale(engine::Vector3(scale, scale, 1.0f));
    const engine::Vector2 current = backdrop->sizeDelta();
    if (current.x != grow.x || current.y != grow.y) backdrop->SetSizeDelta(grow);
}

}  // namespace app
