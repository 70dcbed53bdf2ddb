/*
 * Builds the account deletion dialog under the game menu and registers it with the menu's
 * PanelGame, whose panel list is how the Delete account button reaches it. A DeleteAccount
 * component on the backdrop receives the countdown and title labels and is driven by the two
 * buttons; Cancel also sends PanelGame back to the menu. The menu dialog with its Delete account
 * button must exist before this runs.
 */
#include "app/scenes/DeleteAccountPanel.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "src/ui/DisableControl.h"
#include "src/ui/PanelGame.h"
#include "src/ui/PanelScale.h"

namespace app {

using engine::Button;
using engine::RectTransform;
using Scripts::UI::DeleteAccount;
using Scripts::UI::PanelGame;

namespace {

constexpr engine::Color kWarning{0.80f, 0.22f, 0.20f, 1.0f};

// The callback's type depends on T, which can't be deduced from a lambda, so callers name T
// explicitly, as in OnClick<PanelGame>.
template <class T>
void OnClick(Button* button, T* target, std::function<void(T*)> call) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), std::move(call));
}

}  // namespace

DeleteAccount* BuildDeleteAccountPanel(const UiKit& ui, engine::GameObject* gameMenu) {
    auto* panels = gameMenu->GetComponent<PanelGame>();
    engine::Transform* open = gameMenu->transform()->Find("panelMenu/Dialog/btnDeleteAccount");
    // Checked before anything is created, so a failed build leaves the menu as it was and the
    // caller gets nullptr.
    if (!panels || !open) {
        engine::LogWarning("DeleteAccountPanel: the game menu has no panel switcher or no Delete account button; no deletion panel");
        return nullptr;
    }

    engine::Image* backdrop = ui.Backdrop("panelDeleteAccount", gameMenu->transform());
    RectTransform* dialog = UiKit::Rect("Dialog", backdrop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 1080});
    ui.Panel(dialog);
    // As tall as a landscape window: kept whole with a margin there.
    UiKit::FitOnScreen(backdrop, dialog);
    auto* scale = backdrop->gameObject()->AddComponent<Scripts::UI::PanelScale>();
    scale->rectUI = dialog;
    backdrop->gameObject()->AddComponent<Scripts::UI::DisableControl>();

    ui.Label(UiKit::Rect("textHeading", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-80, 100}, {0, -50}), "Delete account",
             UiKit::kTitleSize, engine::TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    engine::Text* info = ui.Label(UiKit::Rect("textInfo", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-110, 250}, {0, -170}),
                                  "Your account and its cloud backup will be deleted, and the game on this device with "
                                  "them. You can cancel until the countdown ends.",
                                  38, engine::TextAnchor::MiddleCenter, UiKit::kInkSoft);
    info->bestFit = true;
    info->bestFitMinSize = 26;

    auto* deletion = backdrop->gameObject()->AddComponent<DeleteAccount>();
    // The label starts at the component's own wait time, so the two can't disagree; the cast drops
    // any fraction, so 10.5 would show as 10.
    const std::string full = std::to_string(static_cast<int>(deletion->maxTimeWaitting));
    deletion->countdownText = ui.Label(UiKit::Rect("countdownText", dialog, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                   {400, 170}, {0, 10}),
                                       full, 140, engine::TextAnchor::MiddleCenter, kWarning, engine::FontStyle::Bold);
    deletion->titleText = ui.Label(UiKit::Rect("titleText", dialog, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-80, 90}, {0, -120}),
                                   "Press Delete to start the countdown.", 40, engine::TextAnchor::MiddleCenter);

    // Both buttons hang from the dialog's bottom edge: Cancel starts 50 units up, and this one a
    // button height plus a 30 unit gap above it.
    Button* start = ui.MakeButton(UiKit::Rect("btnStartDelete", dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                              {680, UiKit::kButtonHeight}, {0, 50 + UiKit::kButtonHeight + 30}),
                                  "Delete", UiKit::ButtonStyle::Primary);
    Button* cancel = ui.MakeButton(UiKit::Rect("btnCancelDelete", dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                               {680, UiKit::kButtonHeight}, {0, 50}),
                                   "Cancel", UiKit::ButtonStyle::Secondary);
    OnClick<DeleteAccount>(start, deletion, [](DeleteAccount* d) { d->StartWaittingDelete(); });
    OnClick<DeleteAccount>(cancel, deletion, [](DeleteAccount* d) { d->CloseWaittingDelete(); });
    OnClick<PanelGame>(cancel, panels, [](PanelGame* p) { p->ShowMenu(); });

    // After the menu and the chat, whichever of them is built first.
    const int index = static_cast<int>(std::max<size_t>(panels->panels.size(), PanelGame::kChatPanel + 1));
    // The index is never below kChatPanel + 1, so the chat's slot stays free even if the chat is
    // built later. With kChatPanel at 1 and one panel listed, the index is 2 and the list grows to
    // 3, slot 1 left empty. A longer list gains one entry at its end, so no existing panel is
    // replaced.
    panels->panels.resize(static_cast<size_t>(index) + 1);
    panels->panels[static_cast<size_t>(index)] = backdrop->gameObject();
    // The index is captured by value because the click comes after this function has returned.
    OnClick<PanelGame>(open->gameObject()->GetComponent<Button>(), panels, [index](PanelGame* p) { p->ShowPanel(index); });
    backdrop->gameObject()->SetActive(false);
    return deletion;
}

}  // namespace app
