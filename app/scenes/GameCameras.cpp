#include "app/scenes/GameCameras.h"

#include <functional>
#include <tuple>

#include "app/assets/rooms/RoomAssets.h"
#include "app/scenes/RoomCutaway.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "src/characters/CameraFollow.h"
#include "src/ui/PanelScale.h"

namespace app {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kCell = assets::RoomAssets::kCellSize;
constexpr float kFloorThickness = 0.1f;
constexpr float kNodeSize = 0.2f;
// The floors' layer: that of the room objects, which carry the floor colliders.
constexpr int kFloorLayer = 0;
constexpr float kWalkerClearance = 0.2f;
// The invisible edges on a room's open sides.
constexpr float kEdgeHeight = 4.0f;
constexpr float kEdgeThickness = 0.1f;

Transform* FindDescendant(Transform* root, std::string_view name) {
    for (int i = 0; i < root->childCount(); ++i) {
        Transform* child = root->GetChild(i);
        if (child->gameObject()->name == name) return child;
        if (Transform* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}

// The near camera frames the active character the way the close-up frames the start menu's
// model: it keeps the close-up's place relative to the near-camera target, which stands at the
// rig until a character is active. It outranks the menu's views while the chat is open, so a
// conversation is seen close up; without a chat toggle it stays off.
GameObject* BuildNearCamera(const engine::VirtualCamera* closeUp, Transform* target, engine::Toggle* chat) {
    GameObject* go = GameObject::Create("NearCamera");
    auto* view = go->AddComponent<engine::VirtualCamera>();
    view->priority = 20;
    view->fieldOfView = closeUp->fieldOfView;
    const Transform* framing = closeUp->transform();
    target->SetRotation(framing->rotation());
    view->follow = target;
    view->cameraDistance = 0;
    view->shoulderOffset = engine::Quaternion::Inverse(framing->rotation()) * (framing->position() - target->position());
    go->SetActive(false);
    if (!chat) return go;
    // At once with the toggle's change; the rig also keeps it to the toggle's state every frame,
    // for the ways out of the chat that turn the toggle off without the change event.
    chat->onValueChanged.AddPersistentListener(
        engine::Ref<GameObject>(go), std::function<void(GameObject*, bool)>([](GameObject* near, bool on) { near->SetActive(on); }));
    return go;
}

void BuildFollowCameras(Transform* target) {
    GameObject* holder = GameObject::Create("CameraFollow");
    holder->SetActive(false);
    auto* follow = holder->AddComponent<Scripts::Player::CameraFollow>();
    // Behind the steered character's camera target at its head: over the shoulder, then two
    // steps farther back and a little higher.
    const float distances[] = {2.6f, 3.6f, 5.0f};
    const float heights[] = {0.1f, 0.3f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        auto* view = GameObject::Create("FollowCamera" + std::to_string(i), holder->transform())
                         ->AddComponent<engine::VirtualCamera>();
        // Below the menu's views, one of which is always live: these show only once the walking
        // character's direct control takes the camera.
        view->priority = 0;
        view->cameraDistance = distances[i];
        view->shoulderOffset = {0, heights[i], 0};
    }
    for (engine::VirtualCamera* view : holder->GetComponentsInChildren<engine::VirtualCamera>(true))
        follow->cameraFollows.emplace_back(view);
    follow->cameraTarget = target;
    follow->CheckCameraShoulderView();
    holder->SetActive(true);
}

Scripts::UI::PanelScale* BuildControls(const UiKit& ui, Scripts::UI::Controller::CameraController* rig,
                                       GameObject* gameMenu) {
    RectTransform* panelRect = UiKit::Rect("objectHadPlayerActive", gameMenu->transform(), {1, 0}, {1, 0}, {1, 0},
                                           {300, 150}, {-40, 40});
    auto* panel = panelRect->gameObject()->AddComponent<Scripts::UI::PanelScale>();
    panel->rectUI = panelRect;
    // Under the chat sheet, which rises over this corner with its send button.
    if (Transform* chat = gameMenu->transform()->Find("chatWindow")) panelRect->SetSiblingIndex(chat->GetSiblingIndex());

    RectTransform* rect = UiKit::Fill("toggleMove", panelRect);
    engine::Image* back = ui.Panel(rect, UiKit::kSecondary);
    engine::Image* mark = ui.Panel(UiKit::Fill("Checkmark", rect, 8), UiKit::kAccent);
    mark->raycastTarget = false;
    ui.Label(UiKit::Fill("Label", rect), "Walk", 44, engine::TextAnchor::MiddleCenter, UiKit::kInk,
             engine::FontStyle::Bold);
    auto* toggle = rect->gameObject()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    toggle->graphic = mark;
    rig->toggleMove = toggle;
    return panel;
}

}  // namespace

void AddFloors(const std::vector<Scripts::World::ObjectItem*>& roomTemplates) {
    for (Scripts::World::ObjectItem* room : roomTemplates) {
        auto* floor = room->gameObject()->AddComponent<engine::BoxCollider>();
        floor->center = {0, -kFloorThickness * 0.5f, 0};
        floor->size = {kCell, kFloorThickness, kCell};
        // The open sides, front and right, get an invisible edge higher than a jump from the
        // tallest furniture: a steered character stays in its room. Where a neighbour stands,
        // its wall is there anyway. On the Ignore Raycast layer, so taps and the walking grid's
        // probes see through the edges, and never ground to stand on.
        const float half = kCell * 0.5f;
        const Vector3 front(0, kEdgeHeight * 0.5f - kFloorThickness, -half - kEdgeThickness * 0.5f);
        const Vector3 right(half + kEdgeThickness * 0.5f, front.y, 0);
        const Vector3 along(kCell + 2 * kEdgeThickness, kEdgeHeight, kEdgeThickness);
        const Vector3 across(kEdgeThickness, kEdgeHeight, kCell + 2 * kEdgeThickness);
        for (const auto& [name, centre, size] : {std::tuple{"EdgeFront", front, along}, std::tuple{"EdgeRight", right, across}}) {
            GameObject* edge = GameObject::Create(name, room->transform());
            edge->layer = engine::Physics::kIgnoreRaycastLayer;
            auto* box = edge->AddComponent<engine::BoxCollider>();
            box->center = centre;
            box->size = size;
        }
    }
}

void BuildCameraControls(const UiKit& ui, Scripts::UI::Controller::CameraController* rig, Transform* views,
                         GameObject* gameMenu) {
    // The views ride on the rig, so a move between rooms carries the picture along, eased.
    views->SetParent(rig->transform(), true);
    Transform* nearTarget = GameObject::Create("nearCameraTarget")->transform();
    nearTarget->SetPosition(rig->transform()->position());
    rig->nearCameraTarget = nearTarget;
    BuildFollowCameras(nearTarget);

    // The walking grid covers one room; the rig re-centres it on every room it moves to. Only
    // floors are ground (a ray down would otherwise stand nodes on a bed or a character's head),
    // and walls and furniture block. A node is open only with kWalkerClearance free all round
    // it, so a walker keeping to open nodes does not brush the furniture.
    auto* grid = GameObject::Create("AstarPath")->AddComponent<engine::GridGraph>();
    grid->center = rig->transform()->position();
    grid->width = grid->depth = static_cast<int>(kCell / kNodeSize);
    grid->nodeSize = kNodeSize;
    grid->groundMask = 1 << kFloorLayer;
    grid->obstacleMask = 1 << assets::RoomAssets::kObstacleLayer;
    grid->footprint = 2 * kWalkerClearance / kNodeSize;

    rig->objectHadPlayerActive = BuildControls(ui, rig, gameMenu);
    if (Transform* chat = FindDescendant(gameMenu->transform(), "toggleChat"))
        rig->toggleChat = chat->gameObject()->GetComponent<engine::Toggle>();
    if (views->childCount() > 0)
        if (auto* closeUp = views->GetChild(0)->gameObject()->GetComponent<engine::VirtualCamera>())
            rig->nearCamera = BuildNearCamera(closeUp, nearTarget, rig->toggleChat.get());
    // A close view of a room behind another looks from inside the front room: that room makes way.
    auto* cutaway = rig->gameObject()->AddComponent<RoomCutaway>();
    cutaway->rig = rig;
    cutaway->roomHalfSize = kCell * 0.5f;
    cutaway->roomHeight = assets::RoomAssets::kWallHeight + 0.2f;
}

}  // namespace app
