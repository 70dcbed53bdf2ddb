/*
 * Builds the coin pill, the slot pill and the coin panel under the game menu, and stores the parts
 * that change later in GameNetwork's fields. Presses take two paths: the pills and Close open or
 * shut the panel through its PanelScale, while the video, energy, backup and restore buttons call
 * straight into GameNetwork. No state is kept here; once the function returns, the scene objects
 * and the network's fields hold everything. The slot pill and the panel both start hidden.
 */
#include "app/scenes/CoinScreen.h"

#include <functional>
#include <string>

#include "app/scenes/AccountLine.h"
#include "app/scenes/UiKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/DisableControl.h"
#include "src/ui/PanelScale.h"

namespace app {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using Scripts::Network::GameNetwork;
using Scripts::UI::PanelScale;
using ButtonStyle = UiKit::ButtonStyle;

namespace {

// The coin's gold and the house's slate, each on the header's paper pills.
constexpr Color kCoinGold{0.86f, 0.66f, 0.18f, 1.0f};
// The energy meter under the top bar ends here (30 in, 310 wide); the row starts after a gap.
constexpr float kRowLeft = 30 + 310 + 18;
// Negative because the row hangs from the menu's top left corner, where y counts upwards.
constexpr float kRowTop = -212;
constexpr float kPillHeight = 92;

// Call sites spell out T because a lambda cannot be deduced as a std::function parameter. The
// target is held through a Ref, and the callback receives it as a plain pointer.
template <class T>
void OnClick(Button* button, T* target, std::function<void(T*)> call) {
    button->onClick.AddPersistentListener(engine::Ref<T>(target), std::move(call));
}

// A paper pill as wide as its icon and value: the row lays the pills out again whenever a value
// changes width.
Text* BuildPill(const UiKit& ui, const std::string& name, Transform* row, const char* icon, Color iconColor,
                const std::string& valueName, Button** buttonOut) {
    // The width of 200 is only a start, since the row sizes the pill from its contents; the height
    // is the row's own.
    RectTransform* pill = UiKit::Rect(name, row, {0, 1}, {0, 1}, {0, 1}, {200, kPillHeight});
    engine::Image* ground = ui.Panel(pill);
    auto* button = pill->gameObject()->AddComponent<Button>();
    button->targetGraphic = ground;
    auto* layout = pill->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // Left 18, icon 64, gap 10 and right 30 surround the value, so a value 60 wide makes a pill
    // 182 wide.
    layout->padding = {18, 30, 0, 0};
    layout->spacing = 10;
    layout->childAlignment = TextAnchor::MiddleLeft;
    layout->childForceExpandWidth = false;

    Text* glyph = ui.Label(UiKit::Rect("icon", pill, {0, 0}, {0, 1}, {0, 0.5f}, {64, 0}), icon, 54,
                           TextAnchor::MiddleCenter, iconColor, engine::FontStyle::Bold);
    // A fixed preferred width keeps the value starting at the same place whichever glyph the icon
    // uses; the value has no such element and is measured by its text.
    auto* glyphSize = glyph->gameObject()->AddComponent<engine::LayoutElement>();
    glyphSize->preferredWidthValue = 64;
    // Icon and value both step out of raycasts, leaving the ground image as the single surface
    // that takes the press.
    glyph->raycastTarget = false;
    Text* value = ui.Label(UiKit::Rect(valueName, pill, {0, 0}, {0, 1}, {0, 0.5f}, {60, 0}), "\xE2\x80\xA6",
                           UiKit::kBodySize, TextAnchor::MiddleLeft);
    // Without overflow a longer value could wrap inside the old width before the row is laid out
    // again.
    value->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    value->raycastTarget = false;
    *buttonOut = button;
    // The button leaves through buttonOut, which is written unconditionally and so must not be
    // null.
    return value;
}

// y is the offset of the button's top edge from the dialog's top, so it is negative. At a height
// of 124, the steps of 140 used below leave gaps of 16.
Button* PanelButton(const UiKit& ui, const std::string& name, RectTransform* dialog, float y, const std::string& caption,
                    ButtonStyle style) {
    return ui.MakeButton(UiKit::Rect(name, dialog, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {700, 124}, {0, y}), caption, style);
}

}  // namespace

// Both pointers must be valid, as they are dereferenced without a check. The network must also
// have its fields free to be set: this call overwrites them.
void BuildCoinScreen(const UiKit& ui, GameObject* gameMenu, GameNetwork* network) {
    Transform* menu = gameMenu->transform();

    // The header row: coins, then the room slots (shown once the account record says how many).
    RectTransform* row = UiKit::Rect("header", menu, {0, 1}, {0, 1}, {0, 1}, {440, kPillHeight}, {kRowLeft, kRowTop});
    auto* rowLayout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->spacing = 18;
    rowLayout->childForceExpandWidth = false;
    Button* coinPill = nullptr;
    Button* slotPill = nullptr;
    // Creation order is the order in the row, so coins stand left of slots.
    network->textCoin = BuildPill(ui, "btnCoin", row, "\xE2\x97\x8F", kCoinGold, "textCoin", &coinPill);
    network->textSlot = BuildPill(ui, "btnSlot", row, "\xE2\x8C\x82", UiKit::kAccent, "textSlot", &slotPill);
    network->objectSlot = slotPill->gameObject();
    network->headerLayout = rowLayout;
    // A layout group skips inactive children, so the coin pill stands alone with no gap until this
    // one is shown.
    slotPill->gameObject()->SetActive(false);

    // The coin panel over a dimmed screen; the camera rests while it is open.
    engine::Image* backdrop = ui.Backdrop("panelCoin", menu);
    RectTransform* dialog = UiKit::Rect("Dialog", backdrop->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 1300});
    ui.Panel(dialog);
    UiKit::FitOnScreen(backdrop, dialog);
    // The component sits on the backdrop but is pointed at the dialog, so the dimmed screen and
    // the sheet on it are handled as one panel.
    auto* panel = backdrop->gameObject()->AddComponent<PanelScale>();
    panel->rectUI = dialog;
    backdrop->gameObject()->AddComponent<Scripts::UI::DisableControl>();
    network->panelCoin = panel;

    ui.Label(UiKit::Rect("textTitle", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-80, 90}, {0, -40}), "Coins", UiKit::kTitleSize,
             TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    ui.Label(UiKit::Rect("textHint", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 60}, {0, -135}),
             "Coins pay for energy, rooms and pictures.", 34, TextAnchor::MiddleCenter, UiKit::kInkSoft);

    // The amounts are caption text only. The click handlers pass no price, so editing a caption
    // does not change what GameNetwork charges or grants.
    Button* watch = PanelButton(ui, "btnWatchAds", dialog, -215, "Watch a video: +1 coin", ButtonStyle::Primary);
    Button* energy = PanelButton(ui, "btnBuyStamina", dialog, -355, "Full energy: 1 coin", ButtonStyle::Secondary);
    // Kept in a field, unlike the two buttons above, so the network can reach this one later.
    network->btnBuyMoreSlot = PanelButton(ui, "btnBuyMoreSlot", dialog, -495, "One more room: 150 coins", ButtonStyle::Secondary);
    OnClick<GameNetwork>(watch, network, [](GameNetwork* n) { n->WatchAdsRewardCoin(); });
    OnClick<GameNetwork>(energy, network, [](GameNetwork* n) { n->BuyStamina(); });

    // The house in the cloud: one backup per account, made and restored by the player.
    ui.Label(UiKit::Rect("textBackup", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 70}, {0, -650}), "Your house in the cloud",
             UiKit::kBodySize, TextAnchor::MiddleCenter, UiKit::kInk, engine::FontStyle::Bold);
    Text* account = ui.Label(UiKit::Rect("textAccount", dialog, {0, 1}, {1, 1}, {0.5f, 1}, {-100, 50}, {0, -720}), "", 32,
                             TextAnchor::MiddleCenter, UiKit::kInkSoft);
    // The label starts empty, and the AccountLine on the same object is given it to work on.
    account->gameObject()->AddComponent<AccountLine>()->label = account;
    network->objectsNotAnonymous.emplace_back(account->gameObject());
    Button* upload = PanelButton(ui, "btnUpload", dialog, -790, "Back up", ButtonStyle::Secondary);
    Button* download = PanelButton(ui, "btnDownload", dialog, -930, "Restore", ButtonStyle::Secondary);
    OnClick<GameNetwork>(upload, network, [](GameNetwork* n) { n->UploadData(); });
    OnClick<GameNetwork>(download, network, [](GameNetwork* n) { n->DownloadData(); });

    // Anchored to the dialog's bottom edge, so its 40 counts upwards and a change to the dialog's
    // height moves it apart from the rows measured from the top.
    Button* close = ui.MakeButton(UiKit::Rect("btnCloseCoin", dialog, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {700, UiKit::kButtonHeight},
                                              {0, 40}),
                                  "Close", ButtonStyle::Secondary);
    OnClick<PanelScale>(close, panel, [](PanelScale* p) { p->Open(false); });
    // Both pills open the same panel, so coins and slots share one place to spend.
    OnClick<PanelScale>(coinPill, panel, [](PanelScale* p) { p->Open(true); });
    OnClick<PanelScale>(slotPill, panel, [](PanelScale* p) { p->Open(true); });
    // Hidden last, once its children and listeners are in place; a pill's press then asks
    // PanelScale to open it.
    backdrop->gameObject()->SetActive(false);
}

}  // namespace app
