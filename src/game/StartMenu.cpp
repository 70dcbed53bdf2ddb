#include "src/game/StartMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/voice/TextToVoice.h"

namespace Scripts::UI {

using Scripts::Player::PlayerCustomize;

void StartMenu::Start() {
    MenuGame* menu = MenuGame::instance.get();
    PlayerCustomize* model = menu ? menu->FindPlayerCustomize() : nullptr;
    StartCoroutine(Greeting());
    if (model) PlaceBubble();
}

void StartMenu::OnDisable() { StopAllCoroutines(); }

engine::Routine StartMenu::Greeting() {
    co_await engine::WaitForSeconds(kFirstLineDelay);
    for (size_t i = 0; i < speakTexts.size(); ++i) {
        if (i < speakClipPending.size() && speakClipPending[i]) {
            const double giveUp = engine::Time::realtimeSinceStartupAsDouble() + kClipWait;
            co_await engine::WaitUntil([this, i, giveUp] {
                return !speakClipPending[i] || engine::Time::realtimeSinceStartupAsDouble() >= giveUp;
            });
            if (speakClipPending[i])
                engine::LogWarning("StartMenu: the voice of greeting line " + std::to_string(i + 1) +
                                   " is not ready; the line is shown without it");
        }
        SpeakLine(i);
        co_await engine::WaitForSeconds(kLineInterval);
    }
}

void StartMenu::SpeakLine(size_t index) {
    if (messageText) messageText->text = speakTexts[index];
    if (index >= speakClip.size() || !speakClip[index]) return;
    // The model is read at every line: the current character may change while the menu greets.
    MenuGame* menu = MenuGame::instance.get();
    PlayerCustomize* model = menu ? menu->playerCustomize.get() : nullptr;
    if (!model) {
        // Without a model there is no voice to speak with; the line is still shown.
        engine::LogWarning("StartMenu: no current character model; greeting line " + std::to_string(index + 1) +
                           " is shown without its voice");
        return;
    }
    if (auto* speaker = Scripts::Voice::TextToVoice::AddTo(model)) speaker->Speech(speakClip[index]);
}

void StartMenu::LateUpdate() {
    // A window that changes shape moves the character on screen; the bubble follows it.
    if (engine::Screen::width() != placedWidth_ || engine::Screen::height() != placedHeight_) PlaceBubble();
}

void StartMenu::PlaceBubble() {
    placedWidth_ = engine::Screen::width();
    placedHeight_ = engine::Screen::height();
    MenuGame* menu = MenuGame::instance.get();
    PlayerCustomize* model = menu ? menu->playerCustomize.get() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* head = model ? model->headPos.get() : nullptr;
    engine::RectTransform* bubble = messageText ? messageText->rectTransform()->parentRectTransform() : nullptr;
    if (!camera || !head || !bubble) {
        engine::LogWarning("StartMenu: the speech bubble stays where it was authored (no main camera, head point or bubble)");
        return;
    }
    // Above the head in a tall window; beside it in a wide one, where the space above the head
    // belongs to the title.
    const bool beside = placedWidth_ > placedHeight_;
    const engine::Vector3 anchor = beside ? head->position() + camera->transform()->right() * kBubbleGap : head->position();
    const engine::Vector3 screen = camera->WorldToScreenPoint(anchor);
    // Beside the head the bubble hangs down from the top of the head, clear of the title.
    bubble->SetPivot(beside ? engine::Vector2(0.0f, 1.0f) : engine::Vector2(0.5f, 0.0f));
    engine::Canvas* canvas = messageText->canvas();
    // At start-up the canvas may not have been fitted to the screen yet; placing the bubble in an
    // unfitted canvas would move it again at the first fit.
    if (canvas) canvas->rootCanvas()->UpdateCanvas();
    const engine::Camera* eventCamera = canvas ? canvas->eventCamera() : nullptr;
    engine::Vector3 world;
    if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            bubble, engine::Vector2(screen.x, screen.y), eventCamera, world))
        bubble->SetPosition(world);
}

}  // namespace Scripts::UI
