#pragma once
// Scene 1's full-screen picture viewer (a dark backdrop with the picture, Save and Close) and the
// control on the picture bubble template that opens it. Built once with the game scene.
#include "app/scenes/UiKit.h"
#include "src/conversation/PanelViewImage.h"

namespace app {

class ImageViewer {
public:
    // Builds the viewer under canvas (hidden), makes the picture of the picture bubble template
    // among templates a button that opens it, and gives the game the desktop gallery unless a
    // test or another platform chose one first.
    static Scripts::UI::PanelViewImage* Build(const UiKit& ui, engine::Transform* canvas, engine::Transform* templates);
};

}  // namespace app
