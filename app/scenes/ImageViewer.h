#pragma once
// Scene 1's full-screen picture viewer (a dark backdrop with the picture, Save and Close) and the
// control on the picture bubble template that opens it. Built once with the game scene.
#include "app/scenes/UiKit.h"
#include "src/conversation/PanelViewImage.h"

namespace app {

class ImageViewer {
public:
    // Builds the viewer under canvas (hidden), saving into `gallery`, and makes the picture of the
    // picture bubble template among templates a button that opens it.
    static Scripts::UI::PanelViewImage* Build(const UiKit& ui, engine::Transform* canvas, engine::Transform* templates,
                                              platform::device::Gallery* gallery);
};

}  // namespace app
