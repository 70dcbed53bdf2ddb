/*
 * Turns the PlayerController's values into capsule movement, camera orbit, animator parameters and
 * sounds. Update settles the vertical velocity, then checks the ground, then moves the capsule by
 * the eased horizontal speed and that vertical velocity together. JumpAndGravity therefore works
 * with the Grounded value of the previous check. The camera target is turned in LateUpdate. Start
 * looks up the components and hashes the parameter names first; without a PlayerController it
 * switches the component off.
 */
#include "src/characters/ThirdPersonController.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"

namespace Scripts::Player {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void ThirdPersonController::Awake() {
    if (!_mainCamera) _mainCamera = engine::GameObject::FindWithTag("MainCamera");
}

void ThirdPersonController::Start() {
    // Taking over the target's present yaw keeps the view from swinging to 0 on the first
    // LateUpdate.
    if (CameraTarget) _cameraTargetYaw = CameraTarget->transform()->rotation().EulerAngles().y;

    _animator = GetComponent<engine::Animator>();
    _hasAnimator = static_cast<bool>(_animator);
    _controller = GetComponent<engine::CharacterController>();
    // The controller cannot steer without its capsule; it brings one, as a required component.
    if (!_controller) _controller = gameObject()->AddComponent<engine::CharacterController>();
    _input = GetComponent<Scripts::InputSystem::PlayerController>();
    if (!_input) {
        engine::LogWarning("ThirdPersonController on " + gameObject()->name +
                           ": no PlayerController beside it; direct control is off");
        SetEnabled(false);
        return;
    }

    AssignAnimationIDs();
    _jumpTimeoutDelta = JumpTimeout;
    _fallTimeoutDelta = FallTimeout;

    if (_animator) {
        engine::Ref<ThirdPersonController> self = this;
        _animator->onAnimationEvent.AddListener([self](const engine::AnimationEvent& e) {
            if (!self) return;
            if (e.functionName == "OnFootstep") self->OnFootstep(e);
            else if (e.functionName == "OnLand") self->OnLand(e);
        });
    }
}

void ThirdPersonController::AssignAnimationIDs() {
    _animIDSpeed = engine::Animator::StringToHash("Speed");
    _animIDGrounded = engine::Animator::StringToHash("Grounded");
    _animIDJump = engine::Animator::StringToHash("Jump");
    _animIDFreeFall = engine::Animator::StringToHash("FreeFall");
    _animIDMotionSpeed = engine::Animator::StringToHash("MotionSpeed");
}

void ThirdPersonController::Update() {
    if (!_input || !_controller) return;
    _hasAnimator = static_cast<bool>(_animator);
    JumpAndGravity();
    GroundedCheck();
    Move();
}

void ThirdPersonController::LateUpdate() {
    if (_input) CameraRotation();
}

void ThirdPersonController::OnDisable() {
    _speed = 0.0f;
    _animationBlend = 0.0f;
    // The parameter id holds no hash until Start has assigned it, hence the HasStarted test.
    if (_animator && HasStarted()) _animator->SetFloat(_animIDSpeed, 0.0f);
}

void ThirdPersonController::GroundedCheck() {
    const Vector3 position = transform()->position();
    // Subtracting a negative offset raises the centre: with the defaults it sits 0.14 above the
    // position, and the 0.28 radius reaches 0.14 below it.
    const Vector3 sphere(position.x, position.y - GroundedOffset, position.z);
    Grounded = engine::Physics::CheckSphere(sphere, GroundedRadius, GroundLayers, engine::Physics::Triggers::Ignore);
    if (_hasAnimator) _animator->SetBool(_animIDGrounded, Grounded);
}

void ThirdPersonController::CameraRotation() {
    const Vector2 look = _input ? _input->look : Vector2::zero;
    // The threshold is compared with the squared length, so 0.01 lets through look values of
    // length 0.1 or more.
    if (look.SqrMagnitude() >= _threshold && !LockCameraPosition) {
        const float deltaTime = engine::Time::deltaTime();
        _cameraTargetYaw += look.x * deltaTime;
        _cameraTargetPitch += look.y * deltaTime;
    }
    _cameraTargetYaw = ClampAngle(_cameraTargetYaw, std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::max());
    _cameraTargetPitch = ClampAngle(_cameraTargetPitch, BottomClamp, TopClamp);
    // The override is added after the clamp, so the final pitch may lie outside the two limits.
    if (CameraTarget)
        CameraTarget->transform()->SetRotation(
            Quaternion::Euler(_cameraTargetPitch + CameraAngleOverride, _cameraTargetYaw, 0.0f));
}

void ThirdPersonController::Move() {
    const Scripts::InputSystem::PlayerController& input = *_input;
    const float deltaTime = engine::Time::deltaTime();
    const bool moving = input.move.SqrMagnitude() >= Scripts::InputSystem::PlayerController::kNoInput;
    const float targetSpeed = !moving ? 0.0f : (input.sprint ? SprintSpeed : MoveSpeed);

    const Vector3 velocity = _controller ? _controller->velocity() : Vector3::zero;
    // Easing starts from the speed the capsule really reached, so a character stopped by a wall
    // picks up from near 0 again.
    const float currentHorizontalSpeed = Vector3(velocity.x, 0.0f, velocity.z).Magnitude();
    const float inputMagnitude = input.analogMovement ? input.move.Magnitude() : 1.0f;
    const float rate = deltaTime * SpeedChangeRate;

    // At the default rate a 0.02 second frame covers 0.2 of the gap: from rest towards 2 m/s the
    // speed becomes 0.4, then 0.72 if the capsule keeps up. Within 0.1 m/s it snaps to the target.
    if (currentHorizontalSpeed < targetSpeed - kSpeedOffset || currentHorizontalSpeed > targetSpeed + kSpeedOffset) {
        // Eased towards the target, kept to three decimals (ties to even) so the speed settles
        // on exact values instead of creeping by float dust.
        _speed = Mathf::Lerp(currentHorizontalSpeed, targetSpeed * inputMagnitude, rate);
        _speed = Mathf::Round(_speed * 1000.0f) / 1000.0f;
    } else {
        _speed = targetSpeed;
    }

    _animationBlend = Mathf::Lerp(_animationBlend, targetSpeed, rate);
    if (_animationBlend < 0.01f) _animationBlend = 0.0f;

    const Vector3 inputDirection = Vector3(input.move.x, 0.0f, input.move.y).Normalized();
    if (moving) {
        const float cameraYaw = _mainCamera ? _mainCamera->transform()->eulerAngles().y : 0.0f;
        // Atan2 takes x first so that 0 degrees is forward: input to the right gives 90, and with
        // the camera at yaw 30 the target is 120.
        _targetRotation = Mathf::Atan2(inputDirection.x, inputDirection.z) * Mathf::Rad2Deg + cameraYaw;
        const float rotation = Mathf::SmoothDampAngle(transform()->eulerAngles().y, _targetRotation, _rotationVelocity,
                                                      RotationSmoothTime, Mathf::Infinity, deltaTime);
        transform()->SetRotation(Quaternion::Euler(0.0f, rotation, 0.0f));
    }

    // Uses the target angle, not the smoothed one, so the path changes at once while the body is
    // still turning. The last angle is kept without input, which gives a slowing character its
    // direction.
    const Vector3 targetDirection = Quaternion::Euler(0.0f, _targetRotation, 0.0f) * Vector3::forward;
    if (Movement && _controller)
        _controller->Move(targetDirection.Normalized() * (_speed * deltaTime) +
                          Vector3(0.0f, _verticalVelocity, 0.0f) * deltaTime);

    if (_hasAnimator) {
        _animator->SetFloat(_animIDSpeed, _animationBlend);
        _animator->SetFloat(_animIDMotionSpeed, inputMagnitude);
    }
}

void ThirdPersonController::JumpAndGravity() {
    const float deltaTime = engine::Time::deltaTime();
    if (Grounded) {
        _fallTimeoutDelta = FallTimeout;
        if (_hasAnimator) {
            _animator->SetBool(_animIDJump, false);
            _animator->SetBool(_animIDFreeFall, false);
        }
        // Gravity is added below even on the ground; without this reset the fall speed would build
        // up while standing and be there when stepping off a ledge. A positive velocity is left
        // alone, as Grounded can still be true just after take-off.
        if (_verticalVelocity < 0.0f) _verticalVelocity = kGroundedVelocity;
        // A jump asked for too soon after landing stays asked for until the timeout has passed.
        if (_input->jump && _jumpTimeoutDelta <= 0.0f) {
            // Launch speed from v² = 2gh: 1.2 m at -15 m/s² gives the square root of 36, or 6 m/s.
            // With a positive JumpHeight, Gravity must be negative or there is no real root.
            _verticalVelocity = Mathf::Sqrt(JumpHeight * -2.0f * Gravity);
            if (_hasAnimator) _animator->SetBool(_animIDJump, true);
        }
        if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= deltaTime;
    } else {
        // Restarted in every airborne frame, so the countdown measures time on the ground since
        // landing.
        _jumpTimeoutDelta = JumpTimeout;
        // Drops shorter than FallTimeout, such as small steps, end before the free-fall animation
        // is asked for.
        if (_fallTimeoutDelta >= 0.0f) _fallTimeoutDelta -= deltaTime;
        else if (_hasAnimator) _animator->SetBool(_animIDFreeFall, true);
        // A jump pressed in the air is dropped, not kept for the landing.
        _input->jump = false;
    }
    // The terminal velocity limits the fall: gravity is added only while the character falls
    // slower than it, and never takes it past it.
    if (_verticalVelocity > -_terminalVelocity)
        _verticalVelocity = Mathf::Max(_verticalVelocity + Gravity * deltaTime, -_terminalVelocity);
}

float ThirdPersonController::ClampAngle(float lfAngle, float lfMin, float lfMax) {
    // One wrap is enough while the angle changes by less than a full turn per call: 400 becomes
    // 40, but 800 becomes 440 and is left to the clamp.
    if (lfAngle < -360.0f) lfAngle += 360.0f;
    if (lfAngle > 360.0f) lfAngle -= 360.0f;
    return Mathf::Clamp(lfAngle, lfMin, lfMax);
}

Vector3 ThirdPersonController::CapsuleCentre() const {
    return transform()->TransformPoint(_controller ? _controller->center : Vector3::zero);
}

void ThirdPersonController::OnFootstep(const engine::AnimationEvent& animationEvent) {
    // Clips that are blended together can each raise a footstep; the weight test keeps one step
    // from sounding twice. The list must not be empty, as the draw below would then have no valid
    // index.
    if (animationEvent.animatorClipInfoWeight <= kEventWeight || FootstepAudioClips.empty()) return;
    const int index = engine::Random::GlobalRange(0, static_cast<int>(FootstepAudioClips.size()));
    engine::AudioSource::PlayClipAtPoint(FootstepAudioClips[static_cast<size_t>(index)], CapsuleCentre(),
                                         FootstepAudioVolume);
}

void ThirdPersonController::OnLand(const engine::AnimationEvent& animationEvent) {
    if (animationEvent.animatorClipInfoWeight <= kEventWeight || !LandingAudioClip) return;
    engine::AudioSource::PlayClipAtPoint(LandingAudioClip, CapsuleCentre(), FootstepAudioVolume);
}

}  // namespace Scripts::Player
