#pragma once
// The free camera rig, which stands at one room of the house at a time. A swipe (or a mouse drag)
// moves it to the neighbouring room in the swipe's direction, a pinch (or the mouse wheel) steps
// the menu switcher's views in and out, the arrow keys move room by room, and with the move
// toggle on a tap sends the active character walking to the tapped point. It keeps track of the
// character living in its room (the active character), shows the character controls while there
// is one, and keeps the near-camera target on it. Owns nothing; every field is a scene reference.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Toggle;
}

namespace Scripts::Player {
class PlayerCustomize;
class PlayerGame;
}  // namespace Scripts::Player

namespace Scripts::UI {
class PanelScale;
}

namespace Scripts::World {
class RoomManager;
}

namespace Scripts::UI::Controller {

class CameraController : public engine::Cloneable<CameraController> {
public:
    // A room is at a position when it stands closer than this to it.
    static constexpr float kRoomReach = 0.2f;
    // A swipe moves the rig once it is longer than this many pixels of a 1080-pixel-high screen.
    static constexpr float kSwipePixels = 50.0f;
    static constexpr float kReferenceHeight = 1080.0f;
    // Seconds between two pinch (or wheel) zoom steps, and of one move to a room.
    static constexpr float kZoomInterval = 1.0f;
    static constexpr float kMoveSeconds = 2.0f;

    // The swipe accumulated since the press, and the pointer at the last step.
    engine::Vector2 dirValue;
    engine::Vector3 initPos;
    // Screen height / 1080, taken at start.
    float ratio = 1.0f;
    bool isControl = false;
    engine::Ref<Scripts::Player::PlayerGame> pg;
    engine::Ref<Scripts::World::RoomManager> rm;
    // The character of the room the rig stands at; with several, the last of the keeper's list.
    engine::Ref<Scripts::Player::PlayerCustomize> playerActive;
    // Set by the menu flow: the rig takes input only while true.
    bool isActive = false;
    // A character is being steered directly: the pointer, wheel and arrow keys belong to its
    // controls, so the rig neither swipes, zooms nor sends anyone walking.
    bool steering = false;
    // Where the rig stands: the position of its room.
    engine::Vector3 standPos;
    // Game time of the last zoom step; far in the past, so the first pinch counts.
    float timeCameraChange = -1.0e9f;

    // Scene settings.
    engine::Ref<engine::Transform> nearCameraTarget;
    engine::Ref<Scripts::UI::PanelScale> objectHadPlayerActive;
    engine::Ref<engine::Toggle> toggleChat;
    engine::Ref<engine::Toggle> toggleMove;
    // The close-up of a conversation: live exactly while the chat toggle is on, however it was
    // turned off (with its change event or without).
    engine::Ref<engine::GameObject> nearCamera;

    // A tap with the move toggle on hit this point of the room; the active character's movement
    // has been sent walking there (on the walking grid) before this is raised.
    engine::Event<engine::Vector3> onWalkTo;

    // Lent by the game above this folder (src/game) when it wakes; unset, there is no game.
    // The game state keeper of the running scene (PlayerGame::instance), its characters in order
    // and its room finder.
    static inline std::function<engine::Ref<Scripts::Player::PlayerGame>()> keeper;
    static inline std::function<const std::vector<engine::Ref<Scripts::Player::PlayerCustomize>>&(
        const engine::Ref<Scripts::Player::PlayerGame>&)>
        keeperCharacters;
    static inline std::function<engine::Ref<Scripts::World::RoomManager>(const engine::Ref<Scripts::Player::PlayerGame>&)>
        keeperRooms;
    // A step of the menu switcher's views: in (nearer, true) or out.
    static inline std::function<void(bool in)> zoom;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // One frame of touch, pointer, wheel and key input; nothing happens unless isActive and
    // nothing is steered.
    void ControlCamera();
    // Puts the near-camera target at the active character while one is shown, else at the rig.
    void UpdateNearCamera();
    // To the neighbouring room whose connection offset (in the rig's axes) points nearest dir; a
    // slot without a room does nothing.
    void Move(const engine::Vector3& dir);
    // A swipe on screen (x along the finger, y against it) laid onto the house's ground plane as
    // the main camera sees it, in the rig's axes: the screen's right and up become the ground's
    // directions that look right and away in the picture. Without a camera, x stays x and y
    // becomes z.
    engine::Vector3 SwipeOnGround(const engine::Vector2& swipe) const;
    // The first room (in sibling order) closer than kRoomReach to pos, or none.
    engine::GameObject* GetRoomByPos(const engine::Vector3& pos);
    // Eases the rig to pos; with activePlayer pos becomes the rig's room: its character becomes
    // the active one and the walking grid moves there.
    void MoveToPos(const engine::Vector3& pos, bool activePlayer);
    // Recomputes the active character from the rig's current position and rescans the walking
    // grid there, for a house just rebuilt. A rig standing at a room nobody lives in goes at once
    // to the first room with a character (in the keeper's order), so a game starts on someone.
    void UpdateActivePlayer();
    // Recomputes the active character for the room at pos; nothing changes when no room is there.
    void ActivePlayerInRoomByPos(const engine::Vector3& pos);
    // Every character of the keeper's list living in the room is marked active, all others not;
    // the character controls are shown exactly when one lives there.
    void ActivePlayerInRoom(engine::GameObject* room);
    // Re-centres the active walking grid on the rig's room and rescans it.
    void ScanMap();

private:
    // Takes the keeper and the room finder when they were not there at Start.
    void FindKeeper();
    void Pinch();
    void Zoom(float spread);
    void Swipe();
    void TapToWalk(const engine::Vector3& screenPoint);
    // Whether a press at the screen point lands on the interface, which then owns it.
    static bool OnInterface(const engine::Vector2& screenPoint);
    engine::GameObject* FirstInhabitedRoom() const;
    void Keys();
};

}  // namespace Scripts::UI::Controller
