#include "app/scenes/GameWalking.h"

#include <cmath>
#include <functional>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/assets/characters/CharacterAnimation.h"
#include "app/assets/rooms/PropMeshBuilder.h"
#include "app/assets/rooms/RoomAssets.h"
#include "app/assets/rooms/RoomKit.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/nav/AIPath.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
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

// The ball: red with a white band, light enough to roll off a shove, slowed by the floor.
constexpr float kBallRadius = 0.28f;
constexpr float kBallMass = 0.4f;

GameObject* MakeBall(Transform* room, const Vector3& at) {
    assets::PropMeshBuilder mesh(2);
    mesh.Sphere(0, Vector3::zero, Vector3(kBallRadius, kBallRadius, kBallRadius), 8, 14);
    mesh.Sphere(1, Vector3::zero, Vector3(kBallRadius * 1.01f, kBallRadius * 0.3f, kBallRadius * 1.01f), 3, 14);
    GameObject* ball = GameObject::Create("Ball", room);
    ball->layer = kToyLayer;
    ball->transform()->SetLocalPosition(at);
    ball->AddComponent<engine::MeshFilter>()->sharedMesh = mesh.Build("Ball");
    ball->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(
        {std::make_shared<engine::Material>("Ball_Red", assets::RoomKit::Rgb(0xE2574C)),
         std::make_shared<engine::Material>("Ball_White", assets::RoomKit::Rgb(0xF7F3EA))});
    ball->AddComponent<engine::SphereCollider>()->radius = kBallRadius;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = kBallMass;
    body->drag = 0.6f;
    body->angularDrag = 0.6f;
    return ball;
}

// Whether a ball at the room-local spot stays clear of every solid piece of the room (their
// boxes, carried into the room's axes).
bool ClearOfFurniture(const engine::GameObject& room, const Vector3& spot) {
    const float reach = kBallRadius + 0.12f;
    for (const engine::BoxCollider* box : room.GetComponentsInChildren<engine::BoxCollider>(true)) {
        if (box->gameObject() == &room || box->gameObject()->layer != assets::RoomAssets::kObstacleLayer) continue;
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 half = box->size * 0.5f;
            const Vector3 local = box->center + Vector3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                        corner & 4 ? half.z : -half.z);
            const Vector3 p = room.transform()->InverseTransformPoint(box->transform()->TransformPoint(local));
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
        if (spot.x > lo.x - reach && spot.x < hi.x + reach && spot.z > lo.z - reach && spot.z < hi.z + reach) return false;
    }
    return true;
}

}  // namespace

void AddToys(const std::vector<Scripts::World::ObjectItem*>& roomTemplates) {
    // Right of the middle first, where the house view sees it beside the character; never the
    // middle, nor in front of the character, where the creator's close-up looks from.
    const Vector3 spots[] = {{1.0f, 0, 0.3f}, {-0.9f, 0, -0.2f}, {0.9f, 0, 1.0f}, {-0.3f, 0, 1.0f},
                             {1.1f, 0, -0.3f}, {-0.9f, 0, 0.8f}};
    for (Scripts::World::ObjectItem* room : roomTemplates) {
        for (const Vector3& spot : spots) {
            if (!ClearOfFurniture(*room->gameObject(), spot)) continue;
            MakeBall(room->transform(), spot + Vector3(0, kBallRadius, 0));
            break;
        }
    }
}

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
    push->pushLayers = 1 << kToyLayer;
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
    // Touch players' emotes and the follow camera's distance (keys 1 to 3 and the wheel on a
    // desktop): two by two above the move stick, clear of the header in a landscape window too.
    const char* emotes[] = {"Wave", "Cheer", "Dance"};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at(40.0f + static_cast<float>(i % 2) * 200.0f, 440.0f + static_cast<float>(i / 2) * 110.0f);
        engine::Button* button = ui.MakeButton(
            UiKit::Rect(std::string("btn") + emotes[i], controls, {0, 0}, {0, 0}, {0, 0}, {180, 96}, at), emotes[i],
            UiKit::ButtonStyle::Secondary);
        button->onClick.AddPersistentListener(
            engine::Ref<Scripts::UI::Controller::DirectControl>(direct),
            std::function<void(Scripts::UI::Controller::DirectControl*)>(
                [i](Scripts::UI::Controller::DirectControl* d) { d->PlayEmote(i); }));
    }
    engine::Button* view = ui.MakeButton(UiKit::Rect("btnCameraDistance", controls, {0, 0}, {0, 0}, {0, 0}, {180, 96},
                                                     {240, 550}),
                                         "View", UiKit::ButtonStyle::Secondary);
    view->onClick.AddPersistentListener(engine::Ref<Scripts::UI::Controller::DirectControl>(direct),
                                        &Scripts::UI::Controller::DirectControl::ChangeCameraDistance);
    direct->controls = controls->gameObject();
    controls->gameObject()->SetActive(false);
}

}  // namespace app
