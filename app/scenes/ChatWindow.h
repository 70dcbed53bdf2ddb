#pragma once
// Builds scene 1's chat window: the sheet that slides up from the bottom with the character's
// name, the text or picture choice, the bubble list, the waiting indicator and the text field
// with its send button, and the three bubble templates. Every object a field of the window
// points at carries the field's name.
#include "app/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/conversation/ChatConversation.h"

namespace app {

class ChatWindow {
public:
    // The window goes under parent, hidden, as panel 1 of the game's panel switcher on parent (when
    // it has one); its bubble templates go under the never-active templates root.
    static Varnel::ChatConversation* Build(const UiKit& ui, engine::Transform* parent, engine::Transform* templates);
};

}  // namespace app
