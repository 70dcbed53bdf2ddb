#pragma once
// Walking to a tapped point: asks the path requester for a way from where the character stands,
// lets the path follower take it, and drives the walking animation's "Speed" from how fast the
// follower actually goes. A walk is cut short after a fixed time: the character then turns back
// to its resting orientation (the one it stood in when the walk began from rest: the house places
// characters facing its open front) over about a second and stands. On while walking, off while
// resting; the follower is switched on and off with it. Owns the last path found.
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/AIPath.h"
#include "engine/nav/Seeker.h"

namespace Scripts::Player {

class PlayerMovement : public engine::Cloneable<PlayerMovement> {
public:
    // Seconds of following before the turn back starts.
    static constexpr float kFollowSeconds = 3.0f;

    engine::Ref<engine::Animator> humanAnimator;
    // From walking speed to the animation's "Speed".
    float motionSpeed = 2.0f;
    engine::Ref<engine::Seeker> seeker;
    engine::Ref<engine::AIPath> ai;
    // None until the path of the current walk has been found.
    std::optional<engine::Path> path;
    // Game time when the current walk started, and the turn back's progress (0 to 1).
    float timeStartPath = 0.0f;
    float timeRot = 0.0f;
    // The local rotation the character turns back to: taken when a walk starts from rest.
    engine::Quaternion restRotation = engine::Quaternion::identity;

    // Starts a walk to a world point, or restarts the walk's time from now.
    void MoveToPos(const engine::Vector3& target);

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
};

}  // namespace Scripts::Player
