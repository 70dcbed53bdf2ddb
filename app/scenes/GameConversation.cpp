#include "app/scenes/GameConversation.h"

#include <functional>

#include "app/scenes/ChatExit.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "src/characters/PlayerCustomize.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelScale.h"
#include "src/voice/TextToVoice.h"

namespace app {

using engine::GameObject;
using engine::RectTransform;
using Scripts::UI::Chat::FindOpenChatAI;

void AddConversation(Scripts::Player::PlayerCustomize* characterTemplate) {
    GameObject* model = characterTemplate->gameObject();
    auto* animator = model->GetComponent<engine::Animator>();
    if (!animator) animator = model->AddComponent<engine::Animator>();
    auto* npc = model->AddComponent<Scripts::NPC::NPCBehaviour>();
    npc->animator = animator;
    npc->textToVoice = Scripts::Voice::TextToVoice::AddTo(characterTemplate);
    characterTemplate->npc = npc;
}

namespace {

// Turned on: enter the chat of the character on screen. Turned off: leave it, and close the
// window if it still shows that character.
void OnChatToggle(FindOpenChatAI* find, bool on) {
    if (on) {
        find->Find(true);
        return;
    }
    find->Find(false);
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::Player::PlayerCustomize* character = menu ? menu->FindPlayerCustomize() : nullptr;
    if (character && character->npc) character->npc->CloseChat();
}

}  // namespace

FindOpenChatAI* BuildChatControls(const UiKit& ui, GameObject* gameMenu) {
    // The movement controls sit bottom left; their buttons come with character movement.
    RectTransform* moveRect = UiKit::Rect("btnMove", gameMenu->transform(), {0, 0}, {0, 0}, {0, 0}, {420, 420}, {40, 40});
    auto* move = moveRect->gameObject()->AddComponent<Scripts::UI::PanelScale>();
    move->rectUI = moveRect;

    // The chat toggle sits in the top bar beside the menu button, above the chat sheet at its full
    // height, so the same control leaves the chat again.
    engine::Transform* bar = gameMenu->transform()->Find("TopBar");
    RectTransform* toggleRect = UiKit::Rect("toggleChat", bar ? bar : gameMenu->transform(), {1, 0.5f}, {1, 0.5f},
                                            {1, 0.5f}, {200, 110}, {-285, 0});
    engine::Image* back = ui.Panel(toggleRect, UiKit::kAccent);
    ui.Label(UiKit::Fill("Label", toggleRect), "Chat", 40, engine::TextAnchor::MiddleCenter, UiKit::kOnAccent,
             engine::FontStyle::Bold);
    auto* toggle = toggleRect->gameObject()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;

    auto* find = toggleRect->gameObject()->AddComponent<FindOpenChatAI>();
    find->btnMove = move;
    toggle->onValueChanged.AddPersistentListener(engine::Ref<FindOpenChatAI>(find),
                                                 std::function<void(FindOpenChatAI*, bool)>(OnChatToggle));

    // The chat's own Close slides the sheet away; the toggle then reads off and the movement
    // controls come back, so one tap on the toggle opens the chat again.
    if (engine::Transform* close = gameMenu->transform()->Find("chatWindow/chatUI/Header/btnCloseChat")) {
        if (auto* button = close->gameObject()->GetComponent<engine::Button>()) {
            button->onClick.AddPersistentListener(engine::Ref<FindOpenChatAI>(find),
                                                  std::function<void(FindOpenChatAI*)>([](FindOpenChatAI* f) {
                                                      if (auto* t = f->gameObject()->GetComponent<engine::Toggle>())
                                                          t->SetIsOnWithoutNotify(false);
                                                      f->Find(false);
                                                  }));
        }
    }
    // However the chat window goes away, the toggle reads off with it (and the close-up ends).
    if (engine::Transform* window = gameMenu->transform()->Find("chatWindow"))
        window->gameObject()->AddComponent<ChatExit>()->find = find;
    return find;
}

}  // namespace app
