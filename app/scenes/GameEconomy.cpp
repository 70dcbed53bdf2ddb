#include "app/scenes/GameEconomy.h"

#include <functional>
#include <string>

#include "app/scenes/UiKit.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ads/PromoPanel.h"
#include "src/economy/AdsManager.h"
#include "src/economy/LimitStamina.h"
#include "src/ui/DisableControl.h"
#include "src/world/ObjectItem.h"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

// The promotion's own colours: the accent deepened to a full-screen ground, light text on it.
constexpr Color kPromoGround{0.13f, 0.31f, 0.34f, 1.0f};
constexpr Color kPromoInk{0.96f, 0.97f, 0.95f, 1.0f};
constexpr Color kPromoSoft{0.74f, 0.85f, 0.84f, 1.0f};
// The bolt of the energy meter: the accent while there is energy, a warm amber when it is out.
constexpr Color kEnergyEmpty{0.85f, 0.52f, 0.20f, 1.0f};

// A paper pill just under the top bar on the left (the bar's title takes its width): a bolt and
// the amount. Tapping it offers a video for a full bar (nothing at full).
Text* BuildEnergyMeter(const UiKit& ui, Transform* gameMenu, LimitStamina* energy) {
    RectTransform* pill = UiKit::Rect("btnStamina", gameMenu, {0, 1}, {0, 1}, {0, 1}, {310, 92}, {30, -212});
    engine::Image* ground = ui.Panel(pill);
    auto* button = pill->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = ground;
    button->onClick.AddPersistentListener(engine::Ref<LimitStamina>(energy), &LimitStamina::ShowMeterTapped);

    Text* bolt = ui.Label(UiKit::Rect("iconStamina", pill, {0, 0}, {0, 1}, {0, 0.5f}, {80, 0}, {14, 0}),
                          "\xE2\x9A\xA1", 54, TextAnchor::MiddleCenter, UiKit::kAccent, engine::FontStyle::Bold);
    energy->onActiveStamina.AddPersistentListener(engine::Ref<Text>(bolt), std::function<void(Text*, bool)>(
                                                                               [](Text* icon, bool active) {
                                                                                   icon->color = active ? UiKit::kAccent
                                                                                                        : kEnergyEmpty;
                                                                               }));
    Text* amount = ui.Label(UiKit::Rect("textStamina", pill, {0, 0}, {1, 1}, {0, 0.5f}, {-104, 0}, {94, 0}), "",
                            UiKit::kBodySize, TextAnchor::MiddleLeft);
    amount->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    return amount;
}

// The desktop build's rewarded video: the game promoting itself on a full screen, with the room
// pictures, a countdown to the reward and, after it, a close button.
void BuildPromoPanel(const UiKit& ui, Transform* canvas, const std::vector<Scripts::World::ObjectItem*>& rooms) {
    GameObject* holder = UiKit::Fill("PromoPanel", canvas)->gameObject();
    RectTransform* screen = UiKit::Fill("panelPromo", holder->transform());
    auto* ground = screen->gameObject()->AddComponent<engine::Image>();
    ground->color = kPromoGround;
    // The free camera rests while the video covers the house.
    screen->gameObject()->AddComponent<Scripts::UI::DisableControl>();

    ui.Label(UiKit::Rect("textSponsor", screen, {0, 1}, {1, 1}, {0.5f, 1}, {-120, 60}, {0, -120}),
             "A word from the house", 36, TextAnchor::MiddleCenter, kPromoSoft);
    ui.Label(UiKit::Rect("textTitle", screen, {0, 1}, {1, 1}, {0.5f, 1}, {-120, 120}, {0, -220}), "Companion House", 88,
             TextAnchor::MiddleCenter, kPromoInk, engine::FontStyle::Bold);
    ui.Label(UiKit::Rect("textPitch", screen, {0, 1}, {1, 1}, {0.5f, 1}, {-200, 180}, {0, -380}),
             "Design your companions, build them a cosy house and chat with them every day.", UiKit::kBodySize,
             TextAnchor::MiddleCenter, kPromoInk);

    // Two rows of three room pictures on paper cards.
    constexpr float kCard = 270;
    constexpr float kGap = 36;
    for (size_t i = 0; i < rooms.size() && i < 6; ++i) {
        const float column = static_cast<float>(i % 3) - 1.0f;
        const float row = i < 3 ? 0.0f : 1.0f;
        RectTransform* card = UiKit::Rect("room" + std::to_string(i), screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                          {kCard, kCard}, {column * (kCard + kGap), 150 - row * (kCard + kGap)});
        ui.Panel(card);
        if (!rooms[i] || !rooms[i]->itemSprite) continue;
        auto* picture = UiKit::Fill("picture", card, 18)->gameObject()->AddComponent<engine::Image>();
        picture->sprite = rooms[i]->itemSprite;
        picture->preserveAspect = true;
        picture->raycastTarget = false;
    }

    Text* countdown = ui.Label(UiKit::Rect("countdownText", screen, {0, 0}, {1, 0}, {0.5f, 0}, {-120, 90}, {0, 400}), "",
                               UiKit::kTitleSize, TextAnchor::MiddleCenter, kPromoInk, engine::FontStyle::Bold);
    engine::Button* close = ui.MakeButton(
        UiKit::Rect("btnClose", screen, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, UiKit::kButtonHeight}, {0, 180}), "Close",
        UiKit::ButtonStyle::Secondary);

    auto* promo = holder->AddComponent<platform::ads::PromoPanel>();
    promo->panel = screen->gameObject();
    promo->countdownText = countdown;
    promo->btnClose = close;
    // Hidden as authored, so showing and hiding it are the only changes its camera rest sees.
    screen->gameObject()->SetActive(false);
}

}  // namespace

EconomyScene BuildEconomy(const UiKit& ui, Transform* canvas, GameObject* gameMenu,
                          const std::vector<Scripts::World::ObjectItem*>& rooms, const GameServices& services) {
    EconomyScene scene;
    scene.limitStamina = GameObject::Create("LimitStamina")->AddComponent<LimitStamina>();
    if (gameMenu) scene.limitStamina->textStamina.emplace_back(BuildEnergyMeter(ui, gameMenu->transform(), scene.limitStamina));
    else engine::LogError("scene 1: there is no game menu; the energy meter is not shown");

    GameObject* adsObject = GameObject::Create("AdsManager");
    scene.ads = adsObject->AddComponent<AdsManager>();
    const platform::ads::AdsSettings& settings = services.adsSettings;
    scene.ads->client = services.ads;
    scene.ads->AndroidVideoAdUnitId = settings.rewardedUnitId;
    scene.ads->requestKeyword = settings.keyword;
    adsObject->SetActive(false);

    BuildPromoPanel(ui, canvas, rooms);
    return scene;
}

}  // namespace app
