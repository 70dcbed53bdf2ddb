#pragma once
// Keeps the start menu's character whole and clear of the interface in any window shape: it
// moves the close-up view (its own object) along its line of sight so the character's bounds fit
// the part of the screen the start menu leaves free (below the title and the speech bubble,
// above the Create button), again whenever the screen changes size. It owns nothing; the model
// and the canvas are scene objects.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/PlayerCustomize.h"

namespace app {

class StartMenuFraming : public engine::Cloneable<StartMenuFraming> {
public:
    // Canvas units (at the reference resolution) the interface takes at the top and the bottom.
    // In portrait the speech bubble stands above the head and the Create button below the feet;
    // in landscape the character stands left of the middle with the bubble beside its head and
    // the button under the bubble, so it has the whole height below the title.
    static constexpr float kTopPortrait = 600.0f;
    static constexpr float kBottomPortrait = 360.0f;
    static constexpr float kTopLandscape = 300.0f;
    static constexpr float kBottomLandscape = 60.0f;
    // Where the character's middle stands across a landscape screen, and the button's offset.
    static constexpr float kLandscapeCentre = 0.3f;
    static constexpr float kLandscapeButtonShift = 0.22f;
    // Space kept free around the character, as a share of the free height.
    static constexpr float kMargin = 0.04f;

    engine::Ref<Scripts::Player::PlayerCustomize> model;
    engine::Ref<engine::Canvas> canvas;
    // The Create button, moved aside in landscape (anchored at the bottom middle).
    engine::Ref<engine::RectTransform> createButton;
    // The view's vertical field of view (degrees); the camera takes it from the view.
    float fieldOfView = 40.0f;

    // Places the view for the current screen; false when the model or its meshes are missing.
    bool Fit();
    void LateUpdate() override;

private:
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace app
