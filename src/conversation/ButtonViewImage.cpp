/*
 * Looks the viewer up through MenuGame on each Open and hands it the sprite shown at that moment;
 * with no image set it passes null.
 */
#include "src/conversation/ButtonViewImage.h"

#include "engine/core/Log.h"
#include "src/conversation/PanelViewImage.h"
#include "src/game/MenuGame.h"

namespace Scripts::UI {

void ButtonViewImage::Open() {
    MenuGame* menu = MenuGame::instance.get();
    PanelViewImage* viewer = menu ? menu->panelImage.get() : nullptr;
    if (!viewer) {
        engine::LogWarning("ButtonViewImage: the game has no picture viewer");
        return;
    }
    viewer->OpenImage(image ? image->sprite : nullptr);
}

}  // namespace Scripts::UI
