/*
 * Five lambdas carry the automation commands, and each holds a Ref to the component, so a call
 * made after it is gone answers with an error instead of touching it. Open has to succeed first:
 * it brings the window on screen, records the name in open_, loads that chat and then opens the
 * sheet. Send and Scroll refuse while the window is missing or open_ is empty. Failures come back
 * as a Result with a kind and a message rather than being thrown.
 */
#include "app/scenes/ChatHooks.h"

#include <algorithm>
#include <cmath>

#include "app/automation/Hooks.h"
#include "engine/core/Base64.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ScrollRect.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelGame.h"

namespace app {

using Varnel::ChatConversation;

namespace {

// A soft sunset of bands, so a picture bubble shows something a glance can check.
std::string PaintedPicture() {
    constexpr int kSize = 256;
    engine::Texture2D picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // v runs from 0 in row 0 to 255/256 in the last row, lowering red and raising green
            // and blue. The sun is a disc of radius 46.08 around (128, 115.2); at its centre v is
            // 0.45, which gives red 0.82, green 0.94 and blue about 0.45. These factors keep each
            // channel within 0 to 1.
            const float v = static_cast<float>(y) / kSize;
            const float sun = std::hypot(x - kSize * 0.5f, y - kSize * 0.45f) < kSize * 0.18f ? 1.0f : 0.0f;
            picture.SetPixel(x, y, engine::Color(0.95f - 0.4f * v + 0.05f * sun, 0.55f + 0.2f * v + 0.3f * sun,
                                                 0.45f + 0.45f * v - 0.2f * sun, 1.0f));
        }
    }
    // NewChat takes a picture through the same string argument as a line of text, so the JPEG
    // bytes travel as Base64.
    return engine::Base64::Encode(picture.EncodeToJPG(85));
}

}  // namespace

void ChatHooks::Awake() {
    engine::Ref<ChatHooks> self = this;
    automation::RegisterHook(kOpen, [self](std::string_view name) -> engine::Result<void> {
        return self ? self->Open(std::string(name)) : engine::Fail(engine::ErrorKind::Unavailable, "the chat window is gone");
    });
    automation::RegisterHook(kSay, [self](std::string_view text) -> engine::Result<void> {
        return self ? self->Send(true, std::string(text), false) : engine::Fail(engine::ErrorKind::Unavailable, "the chat window is gone");
    });
    automation::RegisterHook(kReply, [self](std::string_view text) -> engine::Result<void> {
        return self ? self->Send(false, std::string(text), false) : engine::Fail(engine::ErrorKind::Unavailable, "the chat window is gone");
    });
    automation::RegisterHook(kPicture, [self](std::string_view) -> engine::Result<void> {
        return self ? self->Send(false, PaintedPicture(), true) : engine::Fail(engine::ErrorKind::Unavailable, "the chat window is gone");
    });
    automation::RegisterHook(kScroll, [self](std::string_view end) -> engine::Result<void> {
        return self ? self->Scroll(std::string(end)) : engine::Fail(engine::ErrorKind::Unavailable, "the chat window is gone");
    });
}

void ChatHooks::OnDestroy() {
    for (const char* name : {kOpen, kSay, kReply, kPicture, kScroll}) automation::UnregisterHook(name);
}

engine::Result<void> ChatHooks::Open(const std::string& name) {
    if (name.empty()) return engine::Fail(engine::ErrorKind::Invalid, "chat-open wants the name of a character");
    ChatConversation* window = chat.get();
    if (!window) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no chat window");
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    // A game already on screen is not started again: StartGame runs only when gameMenu is set and
    // inactive.
    if (menu && menu->gameMenu && !menu->gameMenu->activeInHierarchy()) menu->StartGame(true);
    if (Scripts::UI::PanelGame* panels = Scripts::UI::PanelGame::instance.get()) panels->ShowChat();
    else window->gameObject()->SetActive(true);
    // An inactive ancestor keeps the window hidden even when its own flag is set, so the whole
    // chain is tested. Failing here leaves open_ as it was.
    if (!window->gameObject()->activeInHierarchy()) return engine::Fail(engine::ErrorKind::Unavailable, "the chat window could not be shown");
    open_ = name;
    if (window->nameChat) window->nameChat->text = name;
    window->LoadChat(name);
    window->Open(true);
    return engine::Ok();
}

engine::Result<void> ChatHooks::Send(bool fromPlayer, const std::string& text, bool picture) {
    ChatConversation* window = chat.get();
    if (!window || open_.empty()) return engine::Fail(engine::ErrorKind::Unavailable, "no chat is open; call chat-open NAME first");
    // The player's line ignores the picture flag. For the character the open name fills both
    // sender arguments, and in both cases it is also the fourth.
    if (fromPlayer) window->NewChat(window->playerUid, window->playerName, text, open_, false);
    else window->NewChat(open_, open_, text, open_, picture);
    return engine::Ok();
}

engine::Result<void> ChatHooks::Scroll(const std::string& end) {
    ChatConversation* window = chat.get();
    if (!window || open_.empty()) return engine::Fail(engine::ErrorKind::Unavailable, "no chat is open; call chat-open NAME first");
    if (end != "oldest" && end != "newest") return engine::Fail(engine::ErrorKind::Invalid, "chat-scroll wants oldest or newest");
    // A failed cast, a missing ScrollRect and an unset viewport all end as a null view, so one
    // check covers the three.
    auto* content = dynamic_cast<engine::RectTransform*>(window->contentMessage.get());
    auto* scroll = content ? content->GetComponentInParent<engine::ScrollRect>() : nullptr;
    engine::RectTransform* view = scroll ? scroll->viewport.get() : nullptr;
    if (!view) return engine::Fail(engine::ErrorKind::Unavailable, "the chat's list does not scroll");
    // The list is turned upside down: its oldest end is at the bottom of its own rectangle.
    const float far = std::max(0.0f, content->rect().height - view->rect().height);
    // Leftover drag speed would otherwise carry the list away from the position set next.
    scroll->StopMovement();
    // With content 3000 tall in a view of 1200, oldest goes to 1800 and newest to 0. Content
    // shorter than the view makes far 0, so both ends coincide.
    content->SetAnchoredPosition({content->anchoredPosition().x, end == "oldest" ? far : 0.0f});
    return engine::Ok();
}

}  // namespace app
