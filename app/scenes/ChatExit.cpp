/*
 * When disabled with the toggle still on, switches it off silently and then calls Find(false)
 * itself.
 */
#include "app/scenes/ChatExit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"

namespace app {

void ChatExit::OnDisable() {
    Scripts::UI::Chat::FindOpenChatAI* finder = find.get();
    auto* toggle = finder ? finder->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle || !toggle->isOn()) return;
    toggle->SetIsOnWithoutNotify(false);
    finder->Find(false);
}

}  // namespace app
