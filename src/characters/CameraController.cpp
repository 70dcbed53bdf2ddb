#include "src/characters/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerMovement.h"
#include "src/ui/PanelScale.h"
#include "src/world/RoomConnect.h"
#include "src/world/RoomManager.h"

namespace Scripts::UI::Controller {

using engine::GameObject;
using engine::Input;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

void CameraController::Start() {
    FindKeeper();
    // Scales the swipe threshold to the screen: at 2160 pixels high the ratio is 2 and a swipe
    // must exceed 100 pixels.
    ratio = static_cast<float>(engine::Screen::height()) / kReferenceHeight;
    standPos = transform()->position();
}

void CameraController::FindKeeper() {
    if (!pg && keeper) pg = keeper();
    if (!rm && pg && keeperRooms) rm = keeperRooms(pg);
}

void CameraController::Update() { ControlCamera(); }

void CameraController::LateUpdate() { UpdateNearCamera(); }

void CameraController::ControlCamera() {
    if (!isActive || steering) return;
    // Two fingers are handled as a pinch alone; returning here keeps the first finger from also
    // being read as a swipe.
    if (Input::touchCount() >= 2) {
        Pinch();
        return;
    }
    Swipe();
    // The desktop's stand-ins for the pinch and for swipes one room at a time.
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0) Zoom(wheel);
    Keys();
}

void CameraController::Pinch() {
    if (engine::Time::time() - timeCameraChange <= kZoomInterval) return;
    const engine::Touch& a = Input::GetTouch(0);
    const engine::Touch& b = Input::GetTouch(1);
    // Subtracting each finger's delta gives the distance before its latest movement: fingers going
    // from 180 to 200 pixels apart yield a spread of 20, a zoom in.
    const float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float after = Vector2::Distance(a.position, b.position);
    Zoom(after - before);
}

void CameraController::Zoom(float spread) {
    // Only a step taken starts the second without steps: fingers that have not moved yet (the
    // frame they touch down) must not use up the second, or a pinch shorter than it never zooms.
    if (spread == 0) return;
    const float now = engine::Time::time();
    if (now - timeCameraChange <= kZoomInterval) return;
    timeCameraChange = now;
    if (zoom) zoom(spread > 0);
}

void CameraController::Swipe() {
    // One pointer: the first touch, or the mouse with its left button.
    const std::vector<engine::Pointer> pointers = Input::Pointers();
    if (pointers.empty()) return;
    const engine::Pointer& pointer = pointers.front();
    const Vector3 position(pointer.position.x, pointer.position.y, 0);
    if (pointer.pressedThisFrame) {
        // A press on a button, a toggle or a panel belongs to the interface: it neither walks
        // anyone nor starts a swipe.
        if (OnInterface(pointer.position)) {
            isControl = false;
            dirValue = Vector2::zero;
            return;
        }
        initPos = position;
        isControl = true;
        TapToWalk(position);
    }
    if (isControl && pointer.pressed) {
        dirValue.x += position.x - initPos.x;
        dirValue.y += initPos.y - position.y;
        initPos = position;
    }
    if (isControl && pointer.releasedThisFrame) {
        if (dirValue.Magnitude() > kSwipePixels * ratio) Move(SwipeOnGround(dirValue));
        isControl = false;
        dirValue = Vector2::zero;
    }
}

bool CameraController::OnInterface(const Vector2& screenPoint) {
    const engine::EventSystem* events = engine::EventSystem::current();
    return events && !events->RaycastAll(screenPoint).empty();
}

Vector3 CameraController::SwipeOnGround(const Vector2& swipe) const {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return Vector3(swipe.x, 0, swipe.y);
    const Transform* view = camera->transform();
    const auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    Vector3 right = flat(view->right());
    // Away in the picture: the view's forward on the ground, or, looking straight down, its up.
    Vector3 away = flat(view->forward());
    if (away.Magnitude() < 1e-3f) away = flat(view->up());
    if (right.Magnitude() < 1e-3f || away.Magnitude() < 1e-3f) return Vector3(swipe.x, 0, swipe.y);
    const Vector3 world = right.Normalized() * swipe.x + away.Normalized() * swipe.y;
    return engine::Quaternion::Inverse(transform()->rotation()) * world;
}

void CameraController::TapToWalk(const Vector3& screenPoint) {
    if (!toggleMove || !toggleMove->isOn() || !playerActive) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit)) return;
    // The event below is raised even when the character has no movement component, so listeners
    // still learn the point.
    if (playerActive->playerMovement) playerActive->playerMovement->MoveToPos(hit.point);
    onWalkTo.Invoke(hit.point);
}

void CameraController::Keys() {
    if (Input::GetKeyDown(engine::KeyCode::LeftArrow)) Move(Vector3::left);
    if (Input::GetKeyDown(engine::KeyCode::RightArrow)) Move(Vector3::right);
    if (Input::GetKeyDown(engine::KeyCode::UpArrow)) Move(Vector3::forward);
    if (Input::GetKeyDown(engine::KeyCode::DownArrow)) Move(Vector3::back);
}

// Compares directions as unit vectors, so neither the swipe's length nor a room's distance
// matters. For a direction of (1, 0, 0), an offset of (5, 0, 0) is 0 away and wins over (0, 0, 5),
// which is about 1.41 away.
void CameraController::Move(const Vector3& dir) {
    FindKeeper();
    const Transform* points = rm && rm->baseRoomConnect ? rm->baseRoomConnect->connectParent.get() : nullptr;
    if (!points) return;
    // Two unit vectors are at most 2 apart, so the first connection point always beats this start
    // value; on a tie the earlier one stays.
    float best = 10.0f;
    Vector3 chosen = Vector3::zero;
    // A vector of length 1e-5 or less has no direction and normalises to zero.
    const Vector3 v = dir.Normalized();
    for (int i = 0; i < points->childCount(); ++i) {
        const Vector3 offset = points->GetChild(i)->localPosition();
        const float d = Vector3::Distance(offset.Normalized(), v);
        if (d < best) {
            best = d;
            chosen = offset;
        }
    }
    // Starts from standPos, not from the transform, which may still be gliding: a second swipe
    // during a move counts from the room being approached.
    const Vector3 target = standPos + transform()->rotation() * chosen;
    // Goes to the found room's exact position, so small errors in the offsets do not add up over
    // many moves.
    if (GameObject* room = GetRoomByPos(target)) MoveToPos(room->transform()->position(), true);
}

GameObject* CameraController::GetRoomByPos(const Vector3& pos) {
    FindKeeper();
    const Transform* rooms = rm ? rm->roomParent.get() : nullptr;
    if (!rooms) return nullptr;
    for (int i = 0; i < rooms->childCount(); ++i) {
        Transform* room = rooms->GetChild(i);
        if (Vector3::Distance(room->position(), pos) < kRoomReach) return room->gameObject();
    }
    return nullptr;
}

void CameraController::MoveToPos(const Vector3& pos, bool activePlayer) {
    // A new move takes over from one still running, from wherever the rig is now.
    engine::Tweens::Kill(transform());
    if (auto tween = engine::Tweens::Move(transform(), pos, kMoveSeconds)) tween->SetEase(engine::Ease::OutQuint);
    if (!activePlayer) return;
    standPos = pos;
    ActivePlayerInRoomByPos(pos);
    ScanMap();
}

void CameraController::UpdateActivePlayer() {
    ActivePlayerInRoomByPos(transform()->position());
    if (!playerActive) {
        if (GameObject* room = FirstInhabitedRoom()) {
            engine::Tweens::Kill(transform());
            standPos = room->transform()->position();
            transform()->SetPosition(standPos);
            ActivePlayerInRoom(room);
        }
    }
    // The keeper asks after (re)building the house: the walking grid was scanned before those
    // rooms stood, and would leave the room's character nowhere to walk until the rig moved.
    ScanMap();
}

GameObject* CameraController::FirstInhabitedRoom() const {
    if (!pg || !keeperCharacters) return nullptr;
    const Transform* rooms = rm ? rm->roomParent.get() : nullptr;
    for (const auto& character : keeperCharacters(pg)) {
        GameObject* room = character ? character->roomObject.get() : nullptr;
        // Only a room of the house counts (not a spot being built).
        if (room && rooms && room->transform()->parent() == rooms && character->gameObject()->activeInHierarchy())
            return room;
    }
    return nullptr;
}

void CameraController::ActivePlayerInRoomByPos(const Vector3& pos) {
    if (GameObject* room = GetRoomByPos(pos)) ActivePlayerInRoom(room);
}

void CameraController::ActivePlayerInRoom(GameObject* room) {
    FindKeeper();
    playerActive = nullptr;
    bool found = false;
    if (pg && keeperCharacters) {
        for (const auto& character : keeperCharacters(pg)) {
            if (!character) continue;
            character->isActive = room && character->roomObject.get() == room;
            if (character->isActive) {
                playerActive = character;
                found = true;
            }
        }
    }
    if (objectHadPlayerActive) objectHadPlayerActive->Open(found);
}

void CameraController::ScanMap() {
    engine::GridGraph* grid = engine::GridGraph::active();
    if (!grid) return;
    // The centre is set before the scan, so that the scan covers the new room.
    grid->center = standPos;
    grid->Scan();
}

void CameraController::UpdateNearCamera() {
    if (GameObject* near = nearCamera.get()) {
        const bool chatOn = toggleChat && toggleChat->isOn();
        if (near->activeSelf() != chatOn) near->SetActive(chatOn);
    }
    Transform* target = nearCameraTarget.get();
    if (!target) return;
    const bool showing = (toggleChat && toggleChat->isOn()) || isActive;
    if (showing && playerActive) target->SetPosition(playerActive->transform()->position());
    else target->SetPosition(transform()->position());
}

}  // namespace Scripts::UI::Controller
