/*
 * Places the active buttons from the bottom padding upward, then fits the dialog's height to them;
 * it runs on enable and every LateUpdate, so a button shown or hidden later is picked up.
 */
#include "app/scenes/ButtonStack.h"

#include "engine/core/GameObject.h"

namespace app {

float ButtonStack::HeightFor(int shown, float buttonHeight) const {
    return headerHeight + bottomPadding + static_cast<float>(shown) * (buttonHeight + spacing);
}

void ButtonStack::Arrange() {
    auto* dialog = gameObject()->GetComponent<engine::RectTransform>();
    if (!dialog) return;
    std::vector<engine::RectTransform*> shown;
    for (const auto& button : buttons)
        if (button && button->gameObject()->activeSelf()) shown.push_back(button.get());
    float height = 0.0f;
    float y = bottomPadding;
    // Bottom up: the last shown button sits on the bottom padding.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        engine::RectTransform* rect = *it;
        height = rect->sizeDelta().y;
        const engine::Vector2 at(rect->anchoredPosition().x, y);
        if (rect->anchoredPosition().y != at.y) rect->SetAnchoredPosition(at);
        y += height + spacing;
    }
    // The height left over is the topmost shown button's, taken for all: two of 100 give 330 + 60
    // + 2 * (100 + 30) = 650, none gives 390.
    const float wanted = HeightFor(static_cast<int>(shown.size()), height);
    if (dialog->sizeDelta().y != wanted) dialog->SetSizeDelta({dialog->sizeDelta().x, wanted});
}

}  // namespace app
