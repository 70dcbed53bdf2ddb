#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

Tween::Tween(Object* target, float duration, Ease ease)
    : target_(target), hadTarget_(target != nullptr), duration_(duration > 0 ? duration : 0), ease_(ease) {}

void Tween::Begin() {
    createdFrame_ = Time::frameCount();
    if (!TargetAlive()) {
        active_ = false;
        return;
    }
    CaptureStart();
    started_ = true;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (moved_ || !active_) return *this;
    delay_ = seconds > 0 ? seconds : 0;
    delayLeft_ = delay_;
    if (delay_ > 0) {
        // The value may change while the tween waits; it starts from whatever is there then.
        started_ = false;
    } else if (!started_ && TargetAlive()) {
        CaptureStart();
        started_ = true;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

bool Tween::TargetAlive() const { return !hadTarget_ || target_.get() != nullptr; }

bool Tween::IsActive() const { return active_ && TargetAlive(); }

bool Tween::IsPlaying() const { return IsActive() && !paused_; }

void Tween::Pause() { paused_ = true; }

void Tween::Play() { paused_ = false; }

void Tween::Complete() { Kill(true); }

void Tween::Kill(bool complete) {
    if (!active_) return;
    active_ = false;
    if (!complete || !TargetAlive()) return;
    if (!started_) {
        CaptureStart();
        started_ = true;
    }
    ApplyEnd();
    RunComplete();
}

void Tween::ApplyEnd() {
    if (loops_ > 0) elapsed_ = duration_ * static_cast<float>(loops_);
    // The last pass of a yoyo with an even number of loops runs backwards and ends on the start.
    const int lastLoop = loops_ > 0 ? loops_ - 1 : 0;
    const bool backwards = loopType_ == LoopType::Yoyo && lastLoop % 2 == 1;
    Apply(backwards ? 0.0f : 1.0f);
}

void Tween::RunComplete() {
    // Moved out first: the callback runs at most once even if it re-enters the tween.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callback) callback();
}

void Tween::ReleaseCallbacks() {
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
    ReleaseAccessors();
}

void Tween::Advance(float deltaTime, float unscaledDeltaTime) {
    if (!active_ || paused_) return;
    // A tween made during a frame starts counting on the next one: the part of this frame that had
    // passed before it existed is not its time.
    if (Time::frameCount() == createdFrame_) return;
    if (!TargetAlive()) {
        active_ = false;
        return;
    }
    float step = unscaled_ ? unscaledDeltaTime : deltaTime;
    if (step < 0) step = 0;
    if (delayLeft_ > 0) {
        delayLeft_ -= step;
        if (delayLeft_ > 0) return;
        step = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        CaptureStart();
        started_ = true;
    }
    moved_ = true;
    elapsed_ += step;

    const bool finished = duration_ <= 0 || (loops_ > 0 && elapsed_ >= duration_ * static_cast<float>(loops_));
    if (finished) {
        ApplyEnd();
    } else {
        if (loops_ < 0 && elapsed_ >= 2 * duration_) {
            // Endless loops keep their clock small so float precision holds however long they run.
            elapsed_ = std::fmod(elapsed_, 2 * duration_);
        }
        const float loopsPlayed = elapsed_ / duration_;
        const float index = std::floor(loopsPlayed);
        const float local = std::clamp(loopsPlayed - index, 0.0f, 1.0f);
        const bool backwards = loopType_ == LoopType::Yoyo && static_cast<long long>(index) % 2 == 1;
        Apply(EvaluateEase(ease_, backwards ? 1.0f - local : local));
    }

    if (onUpdate_) {
        auto callback = onUpdate_;
        callback();
    }
    // The update callback may have killed the tween or destroyed its target.
    if (!active_) return;
    if (!TargetAlive()) {
        active_ = false;
        return;
    }
    if (finished) {
        active_ = false;
        RunComplete();
    }
}

}  // namespace engine
