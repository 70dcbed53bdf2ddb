#include "app/scenes/GameSignin.h"

#include <stdexcept>

#include "app/scenes/ButtonStack.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "platform/cloud/AuthService.h"

namespace app {
namespace {

using engine::GameObject;
using engine::RectTransform;

}  // namespace

GameSignin BuildGameSignin(const UiKit& ui, engine::Transform* canvas, engine::Button* btnLogOut,
                           const GameServices& services) {
    // A scene without an account service could not even let a guest in.
    if (!services.auth) throw std::logic_error("scene 1 is built without an account service");
    GameSignin built;
    platform::cloud::AuthService* service = services.auth;

    engine::Image* backdrop = ui.Backdrop("panelSignin", canvas);
    RectTransform* dialog = UiKit::Rect("Dialog", backdrop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 900});
    ui.Panel(dialog);
    UiKit::FitOnScreen(backdrop, dialog);
    built.panelSignin = backdrop->gameObject()->AddComponent<Scripts::UI::PanelScale>();
    built.panelSignin->rectUI = dialog;
    ui.Label(UiKit::Rect("textTitle", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-80, 120}, {0, -50}), "Keep your house safe",
             UiKit::kTitleSize, engine::TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    ui.Label(UiKit::Rect("textNote", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 120}, {0, -180}), service->Description(), 38,
             engine::TextAnchor::MiddleCenter, UiKit::kInkSoft);
    const char* names[] = {"btnGuest", "btnGG", "btnApple"};
    const char* captions[] = {"Play as guest", "Sign in with Google", "Sign in with Apple"};
    engine::Button* buttons[3] = {};
    for (int i = 0; i < 3; ++i)
        buttons[i] = ui.MakeButton(UiKit::Rect(names[i], dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {680, UiKit::kButtonHeight},
                                               {0, 60 + (2 - i) * (UiKit::kButtonHeight + 30)}),
                                   captions[i], i == 0 ? UiKit::ButtonStyle::Primary : UiKit::ButtonStyle::Secondary);
    auto* stack = dialog->gameObject()->AddComponent<ButtonStack>();
    for (engine::Button* button : buttons) stack->buttons.emplace_back(static_cast<RectTransform*>(button->transform()));
    backdrop->gameObject()->SetActive(false);

    // Over everything while a sign-in step waits, so nothing else can be pressed meanwhile.
    engine::Image* block = ui.Backdrop("panelBlock", canvas);
    ui.Label(UiKit::Fill("textWait", block->transform()), "Please wait...", UiKit::kTitleSize,
             engine::TextAnchor::MiddleCenter, engine::Color::white);
    // A browser sign-in can wait minutes for the player; they can give it up.
    // At the foot of the screen, clear of the dialog behind it in any window shape.
    engine::Button* cancelWait = ui.MakeButton(UiKit::Rect("btnCancelWait", block->transform(), {0.5f, 0}, {0.5f, 0},
                                                           {0.5f, 0}, {400, UiKit::kButtonHeight}, {0, 160}),
                                               "Cancel", UiKit::ButtonStyle::Secondary);
    block->gameObject()->SetActive(false);

    // ReloadGame destroys the manager's parent, so it lives under one of its own.
    GameObject* cloud = GameObject::Create("Cloud");
    built.auth = GameObject::Create("FirebaseAuth", cloud->transform())->AddComponent<varnel::Cloud::FirebaseAuth>();
    built.auth->auth = service;
    built.auth->google = services.google;
    built.auth->panelBlock = block->gameObject();
    built.auth->btnCancelWait = cancelWait;
    built.auth->btnGuest = buttons[0];
    built.auth->btnGG = buttons[1];
    built.auth->btnApple = buttons[2];
    built.auth->btnLogOut = btnLogOut;
    return built;
}

}  // namespace app
