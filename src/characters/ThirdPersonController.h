#pragma once
// Steers a character like a third-person game character from its PlayerController's values:
// walking and sprinting with eased speed, turning smoothly towards the way it goes (relative to
// the main camera), jumping, its own gravity, a ground check by sphere, the camera target's
// orbit (yaw free, pitch held between two limits), the animator's parameters and footstep and
// landing sounds from the animator's events. Moves the capsule character controller on its
// object; owns only its tuning and run-time state.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/CharacterController.h"
#include "src/characters/PlayerController.h"

namespace Scripts::Player {

class ThirdPersonController : public engine::Cloneable<ThirdPersonController> {
public:
    // Speeds in m/s, turning in seconds, the change rate per second.
    float MoveSpeed = 2.0f;
    float SprintSpeed = 5.335f;
    float RotationSmoothTime = 0.12f;
    float SpeedChangeRate = 10.0f;

    std::shared_ptr<engine::AudioClip> LandingAudioClip;
    std::vector<std::shared_ptr<engine::AudioClip>> FootstepAudioClips;
    float FootstepAudioVolume = 0.5f;

    // In m, m/s² and seconds.
    float JumpHeight = 1.2f;
    float Gravity = -15.0f;
    float JumpTimeout = 0.50f;
    float FallTimeout = 0.15f;

    bool Grounded = true;
    // The ground-check sphere stands this far below the position (negative: above it), so it
    // reaches just under the feet.
    float GroundedOffset = -0.14f;
    float GroundedRadius = 0.28f;
    // The layers that count as ground; the Default layer unless the scene says otherwise.
    int GroundLayers = 1 << 0;

    // The object the follow cameras follow; this component turns it.
    engine::Ref<engine::GameObject> CameraTarget;
    // Camera pitch limits and the extra pitch, in degrees.
    float TopClamp = 70.0f;
    float BottomClamp = -30.0f;
    float CameraAngleOverride = 0.0f;
    bool LockCameraPosition = false;
    // Off: the character turns and animates in place.
    bool Movement = true;

    // Run-time state, degrees and m/s.
    float _cameraTargetYaw = 0.0f;
    float _cameraTargetPitch = 0.0f;
    float _speed = 0.0f;
    float _animationBlend = 0.0f;
    float _targetRotation = 0.0f;
    float _rotationVelocity = 0.0f;
    float _verticalVelocity = 0.0f;
    float _terminalVelocity = 53.0f;
    float _jumpTimeoutDelta = 0.0f;
    float _fallTimeoutDelta = 0.0f;

    int _animIDSpeed = 0;
    int _animIDGrounded = 0;
    int _animIDJump = 0;
    int _animIDFreeFall = 0;
    int _animIDMotionSpeed = 0;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::CharacterController> _controller;
    engine::Ref<Scripts::InputSystem::PlayerController> _input;
    engine::Ref<engine::GameObject> _mainCamera;
    bool _hasAnimator = false;

    static constexpr float _threshold = 0.01f;
    // A speed this close to the target counts as reached.
    static constexpr float kSpeedOffset = 0.1f;
    // Footsteps and the landing sound play only from clips weighted above this.
    static constexpr float kEventWeight = 0.5f;
    // While grounded the fall speed is held here, so the character stays pressed to the floor.
    static constexpr float kGroundedVelocity = -2.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // Whoever takes over the character (a walk, or nobody) must not find it still animating a
    // run from the last frame it was steered.
    void OnDisable() override;

    void JumpAndGravity();
    void GroundedCheck();
    void Move();
    void CameraRotation();
    // Wraps once into [-360, 360] (each way at most once), then clamps.
    static float ClampAngle(float lfAngle, float lfMin, float lfMax);

    void OnFootstep(const engine::AnimationEvent& animationEvent);
    void OnLand(const engine::AnimationEvent& animationEvent);

private:
    void AssignAnimationIDs();
    engine::Vector3 CapsuleCentre() const;
};

}  // namespace Scripts::Player
