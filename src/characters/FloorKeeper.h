#pragma once
// Keeps a character on the floor of its room. A character nobody moves (not walking, not
// steered) gets gravity of its own until it stands, so one let go in mid-air, or left standing
// on nothing, comes down; the fall is held to a top speed. A character found outside its room's
// cell or sunk below its floor (thrown out of the house, or read from an old save) is put back
// on the room's floor at the room's middle, which is kept clear. SavePosition gives the position
// a save should hold for it, never one outside its room. Owns only its run-time fall speed.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Scripts::Player {

class PlayerCustomize;

class FloorKeeper : public engine::Cloneable<FloorKeeper> {
public:
    // Half the side of a room's floor, in m (the scene sets its rooms' size).
    float roomHalfSize = 2.0f;
    // How far past the floor's edge, and how far below its top, a character may be before it
    // counts as out of its room.
    float edgeMargin = 0.3f;
    float depthMargin = 0.5f;
    // The character's own gravity (m/s², negative) and its top fall speed (m/s), as steering has.
    float gravity = -15.0f;
    float terminalVelocity = 53.0f;

    // The fall speed while settling; 0 while standing.
    float fallVelocity = 0.0f;

    void Update() override;

    // Whether the character stands where its room holds it (always true without a room).
    bool InsideRoom() const;
    // Where the character should be saved: where it stands, or its room's middle when it is
    // out of its room.
    engine::Vector3 SavePosition() const;
    // Puts the character back on its room's floor at the room's middle; logs why.
    void ReturnToRoom();

    // The speed at which a character the ground check already finds is pressed onto the floor.
    static constexpr float kPressVelocity = -2.0f;

private:
    const PlayerCustomize* Character() const;
    bool MovedByOthers() const;
    bool Standing() const;
    void Settle();

    bool settled_ = false;
};

}  // namespace Scripts::Player
