#include "app/scenes/GameWalking.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/scenes/WalkingHooks.h"
#include "app/assets/characters/CharacterAnimation.h"
#include "app/assets/rooms/RoomAssets.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/nav/AIPath.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "src/characters/BasicRigidBodyPush.h"
#include "src/characters/DirectControl.h"
#include "src/characters/FloorKeeper.h"
#include "src/characters/PlayerBehaviour.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerEmo.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/ThirdPersonController.h"
#include "src/characters/UIVirtualButton.h"
#include "src/characters/UIVirtualJoystick.h"

namespace app {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Scripts::UI::Controller::UIVirtualButton;
using Scripts::UI::Controller::UIVirtualJoystick;

namespace {

// The character is about 1.2 m tall; its capsule stands on the floor a skin's width up.
constexpr float kHeight = 1.2f;
constexpr float kRadius = 0.22f;
// The follow cameras look at the head.
constexpr float kCameraTargetHeight = 1.0f;
constexpr float kCameraPitch = 12.0f;

UIVirtualJoystick* Stick(const UiKit& ui, const std::string& name, Transform* parent, Vector2 anchor, Vector2 size,
                         Vector2 position) {
    RectTransform* area = UiKit::Rect(name, parent, anchor, anchor, anchor, size, position);
    engine::Image* back = ui.Panel(area, UiKit::kSecondary);
    back->color.a = 0.75f;
    const float knob = size.x * 0.4f;
    RectTransform* handle = UiKit::Rect("Handle", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {knob, knob});
    engine::Image* dot = ui.Panel(handle, UiKit::kAccent);
    dot->raycastTarget = false;
    auto* stick = area->gameObject()->AddComponent<UIVirtualJoystick>();
    stick->handle = handle;
    stick->range = (size.x - knob) * 0.5f;
    return stick;
}

UIVirtualButton* HoldButton(const UiKit& ui, const std::string& name, Transform* parent, const std::string& caption,
                            Vector2 size, Vector2 position) {
    RectTransform* rect = UiKit::Rect(name, parent, {1, 0}, {1, 0}, {1, 0}, size, position);
    ui.Panel(rect, UiKit::kAccent);
    engine::Text* label = ui.Label(UiKit::Fill("Label", rect), caption, 44, engine::TextAnchor::MiddleCenter,
                                   UiKit::kOnAccent, engine::FontStyle::Bold);
    label->raycastTarget = false;
    return rect->gameObject()->AddComponent<UIVirtualButton>();
}

// A soft step or landing: a short burst of noise that dies away, brighter for a step and duller
// and longer for a landing. Made from a fixed seed, so every run sounds the same.
std::shared_ptr<engine::AudioClip> Thud(const std::string& name, float seconds, float brightness, std::uint32_t seed) {
    constexpr int kRate = 22050;
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    float low = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        low += (noise - low) * brightness;
        const float t = static_cast<float>(i) / static_cast<float>(samples.size());
        samples[i] = low * std::exp(-6.0f * t) * 0.8f;
    }
    // Mono at a fixed positive rate: nothing here can be refused.
    return engine::AudioClip::FromSamples(name, std::move(samples), 1, kRate).value();
}

int GesturesLayer() {
    const auto controller = assets::CharacterAnimation::Controller();
    for (size_t i = 0; i < controller->layers.size(); ++i)
        if (controller->layers[i].name == assets::CharacterAnimation::kGesturesLayer) return static_cast<int>(i);
    return 1;
}

}  // namespace

void AddWalking(Scripts::Player::PlayerCustomize* characterTemplate) {
    GameObject* model = characterTemplate->gameObject();
    model->layer = kCharacterLayer;
    auto* animator = model->GetComponent<engine::Animator>();
    if (!animator) animator = model->AddComponent<engine::Animator>();

    auto* capsule = model->AddComponent<engine::CharacterController>();
    capsule->height = kHeight;
    capsule->radius = kRadius;
    capsule->center = {0, kHeight * 0.5f + capsule->skinWidth, 0};

    // Resting until the first tap: the movement and its follower are off.
    auto* seeker = model->AddComponent<engine::Seeker>();
    auto* follower = model->AddComponent<engine::AIPath>();
    follower->SetEnabled(false);
    auto* movement = model->AddComponent<Scripts::Player::PlayerMovement>();
    movement->humanAnimator = animator;
    movement->seeker = seeker;
    movement->ai = follower;
    movement->SetEnabled(false);
    characterTemplate->playerMovement = movement;

    // Steered only while the player has it in direct control.
    auto* input = model->AddComponent<Scripts::InputSystem::PlayerController>();
    // The desktop game is played with the pointer on the interface; locking it would take the
    // buttons away.
    input->cursorLocked = false;
    auto* steer = model->AddComponent<Scripts::Player::ThirdPersonController>();
    GameObject* cameraRoot = GameObject::Create("PlayerCameraRoot", model->transform());
    cameraRoot->transform()->SetLocalPosition({0, kCameraTargetHeight, 0});
    steer->CameraTarget = cameraRoot;
    // The follow cameras look down on the character a little, so the floor it walks on shows.
    steer->CameraAngleOverride = kCameraPitch;
    // Floors and furniture are ground: a character may stand (and jump) on a sofa or a bed.
    steer->GroundLayers = (1 << 0) | (1 << assets::RoomAssets::kObstacleLayer);
    steer->FootstepAudioClips = {Thud("Footstep1", 0.07f, 0.35f, 11), Thud("Footstep2", 0.07f, 0.3f, 23)};
    steer->LandingAudioClip = Thud("Landing", 0.16f, 0.12f, 37);
    steer->SetEnabled(false);

    // Gravity while nobody moves it, and a way back onto its room's floor.
    auto* floorKeeper = model->AddComponent<Scripts::Player::FloorKeeper>();
    floorKeeper->roomHalfSize = assets::RoomAssets::kCellSize * 0.5f;
    floorKeeper->gravity = steer->Gravity;

    auto* push = model->AddComponent<Scripts::Player::BasicRigidBodyPush>();
    push->canPush = true;
    push->pushLayers = 1 << 0;
    // The emotes of the gestures layer; one of them playing is never cut short by another.
    auto* emo = model->AddComponent<Scripts::Player::PlayerEmo>();
    const int gestures = GesturesLayer();
    for (const char* emote : {assets::CharacterAnimation::kWave, assets::CharacterAnimation::kCheer,
                              assets::CharacterAnimation::kDance})
        emo->animStates.push_back(Scripts::Player::AnimState{gestures, emote});
    model->AddComponent<Scripts::Player::PlayerBehaviour>();
}

void BuildDirectControls(const UiKit& ui, Scripts::UI::Controller::CameraController* rig, GameObject* gameMenu) {
    auto* direct = gameMenu->AddComponent<Scripts::UI::Controller::DirectControl>();
    direct->rig = rig;

    // The Steer toggle stands above the Walk toggle among the character controls, so it shows
    // only while the room on screen has a character.
    if (Transform* panel = gameMenu->transform()->Find("objectHadPlayerActive")) {
        RectTransform* rect = UiKit::Rect("toggleDirect", panel, {0, 1}, {1, 1}, {0.5f, 0}, {0, 130}, {0, 20});
        engine::Image* back = ui.Panel(rect, UiKit::kSecondary);
        engine::Image* mark = ui.Panel(UiKit::Fill("Checkmark", rect, 8), UiKit::kAccent);
        mark->raycastTarget = false;
        ui.Label(UiKit::Fill("Label", rect), "Steer", 44, engine::TextAnchor::MiddleCenter, UiKit::kInk,
                 engine::FontStyle::Bold);
        auto* toggle = rect->gameObject()->AddComponent<engine::Toggle>();
        toggle->targetGraphic = back;
        toggle->graphic = mark;
        direct->toggleDirect = toggle;
    }

    RectTransform* controls = UiKit::Fill("directControls", gameMenu->transform());
    // Under the chat sheet, like the character controls.
    if (Transform* chat = gameMenu->transform()->Find("chatWindow")) controls->SetSiblingIndex(chat->GetSiblingIndex());
    direct->moveStick = Stick(ui, "moveStick", controls, {0, 0}, {380, 380}, {40, 40});
    direct->lookStick = Stick(ui, "lookStick", controls, {1, 0}, {300, 300}, {-40, 380});
    // Up on the look stick looks up: a lower pitch of the camera target.
    direct->lookStick->invertY = true;
    direct->jumpButton = HoldButton(ui, "btnJump", controls, "Jump", {240, 150}, {-360, 40});
    direct->sprintButton = HoldButton(ui, "btnSprint", controls, "Run", {240, 120}, {-360, 210});
    direct->controls = controls->gameObject();
    controls->gameObject()->SetActive(false);
    GameObject::Create("WalkingHooks")->AddComponent<WalkingHooks>();
}

}  // namespace app
