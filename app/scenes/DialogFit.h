#pragma once
// Keeps a dialog whole on any screen: when the dialog is taller or wider than the screen (a
// portrait dialog in a landscape window), the dimmed backdrop it sits on is scaled down around
// the screen's centre until the dialog fits with a margin, and the backdrop's own rectangle grows
// by the same factor so that it still covers (and catches presses on) the whole screen. Never
// scales up. Owns nothing; the dialog is the backdrop's child.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace app {

class DialogFit : public engine::Cloneable<DialogFit> {
public:
    engine::Ref<engine::RectTransform> dialog;
    // Clear space kept between the dialog and the screen's edges, in reference units.
    float margin = 30.0f;

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

    // The scale the backdrop takes for a dialog of `dialogSize` on a screen of `screenSize`.
    static float FitScale(engine::Vector2 screenSize, engine::Vector2 dialogSize, float margin);

private:
    void Fit();
};

}  // namespace app
