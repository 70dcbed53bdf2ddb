#pragma once
// One running animation: a value moves from what it reads when the tween starts playing to an end
// value over a duration, shaped by an ease. The tween manager of the running application owns every
// live tween and advances it once per frame; callers keep a TweenHandle to adjust or stop it.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Ease.h"

namespace engine {

// How a tween with several loops starts each new loop: from its start value again, or by playing
// the previous loop backwards.
enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings return the tween so they chain. They are meant to be set right after creation;
    // changing the ease, loops or time source of a running tween takes effect from the next frame.
    Tween& SetEase(Ease ease);
    // Waits this long (in the tween's own time) before playing. The start value is then read when
    // the delay ends, not at creation. Ignored once the tween has started moving.
    Tween& SetDelay(float seconds);
    // loops < 0 repeats forever; 0 and 1 both mean one pass.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: driven by unscaled time, so it keeps playing while timeScale is 0.
    Tween& SetUpdate(bool unscaledTime);
    // Runs once, when the tween reaches its end (or is completed or killed with completion).
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every frame's write of the value.
    Tween& OnUpdate(std::function<void()> callback);

    // Stops the tween for good. complete = false leaves the value where it is and never runs
    // OnComplete; true writes the end value and runs OnComplete once. Killing a dead tween does
    // nothing.
    void Kill(bool complete = false);
    // Jumps to the end value (the end of the last loop) and completes: the same as Kill(true).
    void Complete();
    void Pause();
    void Play();

    // Alive: not yet completed, killed, or dropped because its target was destroyed.
    bool IsActive() const;
    // Alive and not paused (a tween waiting out its delay counts as playing).
    bool IsPlaying() const;

    Ease ease() const { return ease_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    bool isUnscaled() const { return unscaled_; }
    // Seconds played after the delay, across all loops.
    float elapsed() const { return elapsed_; }
    // The object the tween animates, or null when it has none or it was destroyed.
    Object* target() const { return target_.get(); }

protected:
    // target may be null for a tween of a value that no scene object owns; such a tween never
    // dies on its own before it completes.
    Tween(Object* target, float duration, Ease ease);

    // Reads the start value. Called only while the target is alive.
    virtual void CaptureStart() = 0;
    // Writes the value at eased progress p (0 = start, 1 = end; Back and Elastic overshoot).
    // Called only while the target is alive.
    virtual void Apply(float p) = 0;
    // Drops the getter and setter, so whatever they captured is released with the tween's death.
    virtual void ReleaseAccessors() = 0;

private:
    friend class TweenManager;
    friend class Tweens;

    // Reads the start value at creation (unless a delay defers it) and remembers the frame.
    void Begin();

    // One frame of the manager: deltaTime is the frame's game time, unscaledDeltaTime its real time.
    void Advance(float deltaTime, float unscaledDeltaTime);
    bool TargetAlive() const;
    void ApplyEnd();
    void RunComplete();
    void ReleaseCallbacks();

    Ref<Object> target_;
    bool hadTarget_ = false;
    float duration_ = 0;
    Ease ease_;
    float delay_ = 0;
    float delayLeft_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    float elapsed_ = 0;
    bool active_ = true;
    bool paused_ = false;
    bool started_ = false;
    bool moved_ = false;
    int createdFrame_ = 0;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
};

using TweenHandle = std::shared_ptr<Tween>;

}  // namespace engine
