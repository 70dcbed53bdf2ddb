#pragma once
// The control on a picture bubble that opens the picture full screen in the game's viewer
// (MenuGame's panelImage). It owns nothing; the image it reads is the bubble's own.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Scripts::UI {

class ButtonViewImage : public engine::Cloneable<ButtonViewImage> {
public:
    // Scene setting: the picture shown on the button itself.
    engine::Ref<engine::Image> image;

    // Opens the viewer with the picture the button shows; without a viewer it says so in the log.
    void Open();
};

}  // namespace Scripts::UI
