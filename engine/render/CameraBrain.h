#pragma once
// Sits on the main camera and moves it to the winning VirtualCamera (see VirtualCamera::Winner):
// position, rotation and field of view. A change of winner blends from wherever the camera is to
// the new view over the view's blend time (the brain's default otherwise), eased in and out; the
// very first view is taken at once. With no live view the camera stays where it is. The brain
// owns only its blend state; it needs a Camera on the same object for the field of view.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Ease.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

class CameraBrain : public Cloneable<CameraBrain> {
public:
    // Seconds of a blend to a view that does not set its own.
    float defaultBlendTime = 2.0f;
    Ease blendEase = Ease::InOutSine;

    // The view the camera shows or is blending to; null before any view was live, or when none is.
    VirtualCamera* activeView() const { return active_.get(); }
    bool isBlending() const { return blending_; }
    // 0 at the start of a blend, 1 at its end (and whenever no blend runs).
    float blendProgress() const;

    // Picks the winner and puts the camera there, so views are right from the first frame.
    void Start() override;
    // Follows the winner after every frame update, so views moved in Update are seen the same frame.
    void LateUpdate() override;

private:
    // dt: the game time that passed since the last placement.
    void Follow(float dt);
    void BeginBlend(VirtualCamera* view);
    void Place(const Vector3& position, const Quaternion& rotation, float fov);

    Ref<VirtualCamera> active_;
    bool hadView_ = false;
    bool blending_ = false;
    float blendDuration_ = 0.0f;
    float blendElapsed_ = 0.0f;
    Vector3 fromPosition_;
    Quaternion fromRotation_;
    float fromFov_ = 60.0f;
};

}  // namespace engine
