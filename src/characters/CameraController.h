#pragma once
// The free camera rig, which stands at one room of the house at a time and keeps track of the
// character living there (the active character). For now it only answers which character is
// active at the rig's position; swipes, pinch zoom, taps, the rig's moves, the walking grid, the
// near-camera target and showing the character controls come with the cameras work.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Scripts::Player {
class PlayerCustomize;
class PlayerGame;
}  // namespace Scripts::Player

namespace Scripts::World {
class RoomManager;
}

namespace Scripts::UI::Controller {

class CameraController : public engine::Cloneable<CameraController> {
public:
    // A room is at a position when it stands closer than this to it.
    static constexpr float kRoomReach = 0.2f;

    engine::Ref<Scripts::Player::PlayerGame> pg;
    engine::Ref<Scripts::World::RoomManager> rm;
    // The character of the room the rig stands at; with several, the last of the keeper's list.
    engine::Ref<Scripts::Player::PlayerCustomize> playerActive;
    // Where the rig stands: the position of its room.
    engine::Vector3 standPos;
    // Set by the menu flow: the rig takes input only while true (the input itself comes with
    // the cameras work).
    bool isActive = false;

    void Start() override;

    // Recomputes the active character from the rig's current position.
    void UpdateActivePlayer();
    // Recomputes the active character for the room at pos; nothing changes when no room is there.
    void ActivePlayerInRoomByPos(const engine::Vector3& pos);
    // Every character of the keeper's list living in the room is marked active, all others not.
    void ActivePlayerInRoom(engine::GameObject* room);
    // The first room (in sibling order) closer than kRoomReach to pos, or none.
    engine::GameObject* GetRoomByPos(const engine::Vector3& pos);

private:
    // Takes the keeper and the room finder when they were not there at Start.
    void FindKeeper();
};

}  // namespace Scripts::UI::Controller
