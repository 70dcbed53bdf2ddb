#pragma once
// Buttons that leave the current scene for another one (by default the game scene, 1): when the
// component starts, every button of its list loads that scene in place of the current one. It
// owns nothing; the buttons are scene objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Scripts::UI {

class LoadOtherScene : public engine::Cloneable<LoadOtherScene> {
public:
    int sceneIndex = 1;
    std::vector<engine::Ref<engine::Button>> buttons;

    void Start() override;
    // Requests the load; it happens at the end of the frame.
    void Load();
};

}  // namespace Scripts::UI
