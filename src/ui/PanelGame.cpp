/*
 * Walks the panel list to switch or query panels, skipping empty entries.
 */
#include "src/ui/PanelGame.h"

#include "engine/core/Log.h"

namespace Scripts::UI {

void PanelGame::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("PanelGame: a second panel switcher was created; the newest one is used");
    instance = this;
}

void PanelGame::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void PanelGame::ShowPanel(int index) {
    // Panels change in list order: going from 0 to 1 hides the menu first, going back shows the
    // menu before the chat is hidden.
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i]) panels[i]->SetActive(static_cast<int>(i) == index);
}

bool PanelGame::IsOpen() const {
    for (const auto& panel : panels)
        if (panel && panel->activeSelf()) return true;
    return false;
}

}  // namespace Scripts::UI
