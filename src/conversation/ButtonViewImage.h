#pragma once
// The control on a picture bubble that opens the picture full screen in the game's viewer
// (MenuGame's panelImage). It owns nothing; the image it reads is the bubble's own.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Scripts::UI {

class PanelViewImage;

class ButtonViewImage : public engine::Cloneable<ButtonViewImage> {
public:
    // Scene setting: the picture shown on the button itself.
    engine::Ref<engine::Image> image;

    // Opens the viewer with the picture the button shows; without a viewer it says so in the log.
    void Open();

    // The menu switcher's picture viewer, lent by the game above this folder (src/game) when it
    // wakes; unset, there is no game.
    static inline std::function<PanelViewImage*()> viewer;
};

}  // namespace Scripts::UI
