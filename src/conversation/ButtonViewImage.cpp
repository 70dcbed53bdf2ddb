#include "src/conversation/ButtonViewImage.h"

#include "engine/core/Log.h"
#include "src/conversation/PanelViewImage.h"

namespace Scripts::UI {

void ButtonViewImage::Open() {
    PanelViewImage* shown = viewer ? viewer() : nullptr;
    if (!shown) {
        engine::LogWarning("ButtonViewImage: the game has no picture viewer");
        return;
    }
    shown->OpenImage(image ? image->sprite : nullptr);
}

}  // namespace Scripts::UI
