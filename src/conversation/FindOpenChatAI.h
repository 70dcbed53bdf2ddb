#pragma once
// The scene's way into and out of a chat: entering opens the chat of the character the player
// looks at and hides the movement controls, leaving shows them again. Owns nothing.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "src/ui/PanelScale.h"

namespace Scripts::Player {
class PlayerCustomize;
}  // namespace Scripts::Player

namespace Scripts::UI::Chat {

class FindOpenChatAI : public engine::Cloneable<FindOpenChatAI> {
public:
    // Scene setting: the panel holding the movement controls.
    engine::Ref<Scripts::UI::PanelScale> btnMove;

    void Find(bool active);

    // The character on screen (the menu switcher's FindPlayerCustomize), lent by the game above
    // this folder (src/game) when it wakes; unset, there is no game.
    static inline std::function<Scripts::Player::PlayerCustomize*()> characterOnScreen;
};

}  // namespace Scripts::UI::Chat
