#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

float CameraBrain::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::Start() { Follow(0.0f); }

void CameraBrain::LateUpdate() { Follow(Time::deltaTime()); }

void CameraBrain::Follow(float dt) {
    VirtualCamera* winner = VirtualCamera::Winner();
    if (winner != active_.get()) {
        if (!winner) {
            // Nothing to show: hold the current picture rather than jump anywhere.
            active_ = nullptr;
            blending_ = false;
            return;
        }
        BeginBlend(winner);
    }
    VirtualCamera* view = active_.get();
    if (!view) return;

    view->UpdatePose();
    const Transform* target = view->transform();
    if (!blending_) {
        Place(target->position(), target->rotation(), view->fieldOfView);
        return;
    }
    blendElapsed_ += dt;
    const float t = blendProgress();
    const float p = EvaluateEase(blendEase, t);
    // The target is read every frame, so a view that moves during the blend is still met exactly.
    Place(Vector3::LerpUnclamped(fromPosition_, target->position(), p),
          Quaternion::SlerpUnclamped(fromRotation_, target->rotation(), p),
          Mathf::LerpUnclamped(fromFov_, view->fieldOfView, p));
    if (t >= 1.0f) blending_ = false;
}

void CameraBrain::BeginBlend(VirtualCamera* view) {
    active_ = view;
    const float duration = view->blendTime >= 0.0f ? view->blendTime : defaultBlendTime;
    // The first view is where the camera starts, and a zero blend is a cut.
    blending_ = hadView_ && duration > 0.0f;
    hadView_ = true;
    blendDuration_ = duration;
    blendElapsed_ = 0.0f;
    // A blend interrupted by another starts from where the camera is now, so it never jumps.
    fromPosition_ = transform()->position();
    fromRotation_ = transform()->rotation();
    const Camera* camera = GetComponent<Camera>();
    fromFov_ = camera ? camera->fieldOfView : view->fieldOfView;
}

void CameraBrain::Place(const Vector3& position, const Quaternion& rotation, float fov) {
    transform()->SetPositionAndRotation(position, rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = fov;
}

}  // namespace engine
