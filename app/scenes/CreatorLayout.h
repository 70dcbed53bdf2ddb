#pragma once
// Keeps the character creator's sheet where it leaves the model in sight: along the bottom of a
// portrait screen, along the right of a landscape one (the sheet's height is what its open
// animation grows, so only its anchors change). It also tells the creator's camera which part
// of the screen the open sheet leaves free. Owns nothing; the sheet is its own object.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace app {

class CreatorLayout : public engine::Cloneable<CreatorLayout> {
public:
    // The canvas the sheet is laid out on, and the sheet's share of a landscape screen's width.
    engine::Ref<engine::Canvas> canvas;
    float landscapeShare = 0.58f;
    // The sheet's height when open, in layout units.
    float openHeight = 900.0f;

    // Whether the canvas is wider than it is tall.
    bool Landscape() const;
    // The part of the screen the open sheet leaves free, as fractions of the screen (0 to 1):
    // above it on a portrait screen, left of it on a landscape one.
    engine::Rect FreeViewport() const;

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
    // The canvas size in layout units.
    engine::Vector2 CanvasSize() const;
};

}  // namespace app
