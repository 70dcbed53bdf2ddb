#include "app/scenes/SmallComponents.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "app/automation/Hooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "platform/device/Haptics.h"
#include "platform/device/Keyboard.h"
#include "src/characters/AllClickHaptic.h"
#include "src/characters/CaptureItem.h"
#include "src/characters/MobileKeyboardFixed.h"
#include "src/characters/Rotate.h"
#include "src/characters/SafeArea.h"
#include "src/characters/Switch.h"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

namespace {

// A gold coin with a bright notch on its rim, so its turning can be seen.
std::shared_ptr<engine::Sprite> CoinSprite() {
    constexpr int kSize = 96;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    texture->name = "coin";
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float r = std::hypot(x - c, y - c) / c;
            if (r > 1.0f) continue;
            const bool rim = r > 0.78f;
            const bool notch = x > c - 6 && x < c + 6 && y > c + c * 0.35f;
            const Color gold = rim ? Color(0.86f, 0.62f, 0.12f, 1) : Color(0.98f, 0.80f, 0.25f, 1);
            texture->SetPixel(x, y, notch ? Color(1, 0.97f, 0.82f, 1) : gold);
        }
    texture->Apply();
    return engine::Sprite::Create(texture);
}

RectTransform* FindRect(Transform* root, std::string_view path) {
    Transform* found = root->Find(path);
    return found ? found->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// A round knob picture: filled in the accent colour when on, white with a grey ring when off.
std::shared_ptr<engine::Sprite> KnobSprite(bool on) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    texture->name = on ? "knobOn" : "knobOff";
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float r = std::hypot(x - c, y - c) / c;
            if (r > 1.0f) continue;
            const Color ring = on ? UiKit::kAccent : UiKit::kInkSoft;
            const Color fill = on ? UiKit::kAccent : Color(1, 1, 1, 1);
            texture->SetPixel(x, y, r > 0.84f ? ring : fill);
        }
    texture->Apply();
    return engine::Sprite::Create(texture);
}

// The vibration switch in the menu dialog: a rounded track whose knob slides along a slider, on
// while taps are felt.
void BuildVibrationSwitch(const UiKit& ui, RectTransform* dialog) {
    RectTransform* rect = UiKit::Rect("switchVibration", dialog, {0.5f, 1}, {0.5f, 1}, {0, 0.5f}, {110, 60}, {40, -165});
    engine::Image* track = ui.Panel(rect, UiKit::kSecondary);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = track;
    RectTransform* sliderRect = UiKit::Fill("Slider", rect, 6);
    auto* slider = sliderRect->gameObject()->AddComponent<engine::Slider>();
    RectTransform* area = UiKit::Fill("Handle Slide Area", sliderRect);
    area->SetSizeDelta({-48, 0});
    RectTransform* knob = UiKit::Rect("switchHandle", area, {0, 0}, {0, 1}, {0.5f, 0.5f}, {48, 0});
    auto* knobImage = knob->gameObject()->AddComponent<engine::Image>();
    knobImage->raycastTarget = false;  // presses land on the track, the switch's button
    slider->handleRect = knob;
    slider->interactable = false;  // the whole switch is the button; the slider only shows the state
    ui.Label(UiKit::Rect("textVibration", dialog, {0.5f, 1}, {0.5f, 1}, {1, 0.5f}, {300, 60}, {-30, -165}), "Vibration",
             UiKit::kBodySize, engine::TextAnchor::MiddleRight);

    auto* toggle = rect->gameObject()->AddComponent<Switch>();
    toggle->switchHandle = knobImage;
    toggle->switchOn = KnobSprite(true);
    toggle->switchOff = KnobSprite(false);
    // The player's choice is kept in the settings store, so it holds after a restart.
    // A store without the entry (a new player, or after logging out) means on.
    if (engine::SettingsStore* store = engine::SettingsStore::Current())
        platform::device::Haptics::SetEnabled(!store->HasKey(SmallComponents::kVibrationKey) ||
                                              store->GetInt(SmallComponents::kVibrationKey) != 0);
    toggle->isOn = platform::device::Haptics::Enabled();
    knobImage->sprite = toggle->isOn ? toggle->switchOn : toggle->switchOff;
    slider->SetValue(toggle->isOn ? 1.0f : 0.0f);
    toggle->onSwitched.AddListener([](bool on) {
        platform::device::Haptics::SetEnabled(on);
        if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->SetInt(SmallComponents::kVibrationKey, on ? 1 : 0);
    });
}

void BuildCoin(RectTransform* bar) {
    // The title moves over for the coin and is set a little smaller, so it ends before the
    // switch even on tall screens, where the bar is narrowest in interface units.
    if (RectTransform* title = FindRect(bar->transform(), "textTitle")) {
        title->SetAnchoredPosition(title->anchoredPosition() + engine::Vector2(56, 0));
        if (auto* label = title->gameObject()->GetComponent<engine::Text>()) label->fontSize = 34;
    }
    RectTransform* rect = UiKit::Rect("coinIcon", bar, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {48, 48}, {58, 0});
    rect->gameObject()->AddComponent<engine::Image>()->sprite = CoinSprite();
    rect->gameObject()->AddComponent<Rotate>();
}

class DeviceHooks : public engine::Cloneable<DeviceHooks> {
public:
    void Awake() override {
        automation::RegisterHook(SmallComponents::kKeyboardHeight, [](std::string_view text) -> engine::Result<void> {
            int pixels = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pixels);
            if (ec != std::errc() || end != text.data() + text.size() || pixels < 0)
                return engine::Fail(engine::ErrorKind::Invalid, "keyboard-height wants a whole number of pixels, 0 or more");
            platform::device::Keyboard::SetHeight(pixels);
            return engine::Ok();
        });
    }
    void OnDestroy() override {
        automation::UnregisterHook(SmallComponents::kKeyboardHeight);
        platform::device::Keyboard::SetHeight(0);
    }
};

}  // namespace

void SmallComponents::AttachHooks() { GameObject::Create("DeviceHooks")->AddComponent<DeviceHooks>(); }

void SmallComponents::Attach(const UiKit& ui, Transform* canvas) {
    if (RectTransform* bar = FindRect(canvas, "gameMenu/TopBar")) BuildCoin(bar);
    else engine::LogWarning("SmallComponents: the game menu has no top bar; no spinning coin");
    if (RectTransform* dialog = FindRect(canvas, "gameMenu/panelMenu/Dialog")) BuildVibrationSwitch(ui, dialog);
    else engine::LogWarning("SmallComponents: the game menu has no menu dialog; no vibration switch");

    if (RectTransform* chatSheet = FindRect(canvas, "gameMenu/chatWindow/chatUI")) {
        // The screen area is a rectangle filling the canvas (whose own rectangle is made only when
        // the canvas wakes); it draws nothing and catches no press.
        RectTransform* area = UiKit::Fill("chatKeyboardFixed", canvas);
        auto* lift = area->gameObject()->AddComponent<MobileKeyboardFixed>();
        lift->parent = area;
        lift->child = chatSheet;
    }

    auto* safe = GameObject::Create("SafeArea")->AddComponent<Scripts::UI::SafeArea>();
    for (const char* name : {"gameMenu", "startMenu"})
        if (RectTransform* rect = FindRect(canvas, name)) safe->headRects.emplace_back(rect);

    GameObject::Create("AllClickHaptic")->AddComponent<Scripts::UI::AllClickHaptic>();

    auto* capture = GameObject::Create("CaptureItem")->AddComponent<CaptureItem>();
    capture->itemParent = GameObject::Create("itemParent")->transform();
}

}  // namespace app
