#pragma once
// Stacks the shown buttons of a dialog from its bottom edge up and sizes the dialog to them, so
// a dialog whose choices depend on the configuration (the sign-in panel offers Google and Apple
// only where they work) has no empty space where the hidden ones would be. The buttons and the
// dialog are the scene's.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace app {

class ButtonStack : public engine::Cloneable<ButtonStack> {
public:
    // Top to bottom, as they stand when all are shown.
    std::vector<engine::Ref<engine::RectTransform>> buttons;
    // Height of the dialog above the topmost button (title and note), and the gaps.
    float headerHeight = 330.0f;
    float bottomPadding = 60.0f;
    float spacing = 30.0f;

    void OnEnable() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    // The dialog height for `shown` buttons of height `buttonHeight`.
    float HeightFor(int shown, float buttonHeight) const;

private:
    void Arrange();
};

}  // namespace app
