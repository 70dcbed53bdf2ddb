/*
 * Anchors the sheet again each frame from the screen's size in canvas units, and uses the same
 * landscape test to work out what an open sheet leaves uncovered.
 */
#include "app/scenes/CreatorLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace app {

using engine::Vector2;

Vector2 CreatorLayout::CanvasSize() const {
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float s = scale > 0.0f ? scale : 1.0f;
    return {static_cast<float>(engine::Screen::width()) / s, static_cast<float>(engine::Screen::height()) / s};
}

bool CreatorLayout::Landscape() const {
    const Vector2 size = CanvasSize();
    return size.x > size.y;
}

engine::Rect CreatorLayout::FreeViewport() const {
    if (Landscape()) return engine::Rect(0.0f, 0.0f, 1.0f - landscapeShare, 1.0f);
    // On a canvas 1600 units tall, an openHeight of 900 covers 0.5625 and leaves 0.4375; the 0.95
    // cap keeps the free part from shrinking to nothing.
    const float covered = std::clamp(openHeight / CanvasSize().y, 0.0f, 0.95f);
    return engine::Rect(0.0f, covered, 1.0f, 1.0f - covered);
}

void CreatorLayout::Apply() {
    auto* sheet = GetComponent<engine::RectTransform>();
    if (!sheet) return;
    const Vector2 min = Landscape() ? Vector2(1.0f - landscapeShare, 0.0f) : Vector2(0.0f, 0.0f);
    if (sheet->anchorMin() != min) sheet->SetAnchors(min, Vector2(1.0f, 0.0f));
}

}  // namespace app
