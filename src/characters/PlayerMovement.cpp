#include "src/characters/PlayerMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace Scripts::Player {

using engine::Vector3;

namespace {
int SpeedId() {
    static const int id = engine::Animator::StringToHash("Speed");
    return id;
}
}  // namespace

void PlayerMovement::MoveToPos(const Vector3& target) {
    // A tap during a walk keeps the orientation the walk started from.
    if (!enabled()) restRotation = transform()->localRotation();
    SetEnabled(true);
    path.reset();
    if (seeker) {
        engine::Ref<PlayerMovement> self = this;
        seeker->StartPath(transform()->position(), target, [self](const engine::Path& found) {
            if (self) self->path = found;
        });
    } else {
        engine::LogWarning("PlayerMovement on " + gameObject()->name + ": no path requester; the character stays");
    }
    timeStartPath = engine::Time::time();
    if (ai) ai->enableRotation = true;
    timeRot = 0.0f;
}

void PlayerMovement::OnEnable() {
    if (ai) ai->SetEnabled(true);
}

void PlayerMovement::OnDisable() {
    if (ai) ai->SetEnabled(false);
    // A walk cut short stops with the follower still under way; the animation must stop with
    // the character, not keep walking on the spot.
    if (humanAnimator) humanAnimator->SetFloat(SpeedId(), 0.0f);
}

void PlayerMovement::FixedUpdate() {
    if (ai && humanAnimator) {
        const Vector3 local = transform()->InverseTransformDirection(ai->velocity());
        const float scale = humanAnimator->transform()->lossyScale().x;
        const float speed = Vector3(local.x, 0.0f, local.z).Magnitude() * motionSpeed;
        humanAnimator->SetFloat(SpeedId(), scale != 0.0f ? speed / scale : 0.0f);
    }
    if (engine::Time::time() - timeStartPath <= kFollowSeconds) return;
    if (ai) ai->enableRotation = false;
    transform()->SetLocalRotation(
        engine::Quaternion::Slerp(transform()->localRotation(), restRotation, timeRot));
    if (timeRot >= 1.0f) SetEnabled(false);
    timeRot += engine::Time::fixedDeltaTime();
}

}  // namespace Scripts::Player
