#pragma once
// Switches among the game's own panels (the menu, the chat, ...): exactly one of them is shown at
// a time, or none. Authored buttons call ShowPanel, ShowMenu and ShowChat. It owns nothing; the
// panels are scene objects.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Scripts::UI {

class PanelGame : public engine::Cloneable<PanelGame> {
public:
    static constexpr int kMenuPanel = 0;
    static constexpr int kChatPanel = 1;

    // The panel switcher of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<PanelGame> instance;

    // Scene setting: panel 0 is the menu, panel 1 the chat.
    std::vector<engine::Ref<engine::GameObject>> panels;

    // Shows panel index and hides every other; an index outside the list hides them all.
    void ShowPanel(int index);
    void ShowMenu() { ShowPanel(kMenuPanel); }
    void ShowChat() { ShowPanel(kChatPanel); }
    // Whether any of the panels is shown.
    bool IsOpen() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Scripts::UI
