/*
 * Steps a list of shared tween handles from a callback registered with the application. Tweens may
 * run user code while they are advanced or killed, and that code may come back in to add or kill,
 * so Update, Kill and KillAll loop over a copy of the list. Killed tweens stay in tweens_ until
 * Sweep removes them, and Sweep does nothing while updating_ is set.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

TweenManager::TweenManager(Application& app) : app_(app) {
    systemId_ = app_.AddSystem(FramePhase::Update, [this] { Update(); }, system_order::kTweens);
}

TweenManager::~TweenManager() {
    // The registered callback captures this, so it goes before the members do.
    app_.RemoveSystem(systemId_);
    // Dropped without completing: no callback runs while the engine is going away.
    KillAll(false);
    Sweep();
}

TweenManager* TweenManager::Current() {
    Application* app = Application::Current();
    return app ? app->Service<TweenManager>() : nullptr;
}

void TweenManager::Add(TweenHandle tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenManager::Update() {
    if (updating_) return;
    updating_ = true;
    const float deltaTime = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // A copy: callbacks may add tweens (they start next frame) or kill any tween.
    const std::vector<TweenHandle> frame = tweens_;
    // A false from Guarded marks only that tween dead; the rest of the frame's tweens still get
    // their step.
    for (const auto& tween : frame)
        if (!Guarded("tween (stopped: its update or a callback)", [&] { tween->Advance(deltaTime, unscaled); }))
            tween->active_ = false;
    updating_ = false;
    Sweep();
}

void TweenManager::Sweep() {
    if (updating_) return;
    std::vector<TweenHandle> dead;
    // Stable, so the survivors keep the order they were added in, which is also the order they are
    // advanced in.
    auto alive = std::stable_partition(tweens_.begin(), tweens_.end(), [](const TweenHandle& t) { return t->IsActive(); });
    dead.assign(std::make_move_iterator(alive), std::make_move_iterator(tweens_.end()));
    tweens_.erase(alive, tweens_.end());
    // Callers may still hold a handle; what the callbacks captured is let go now.
    for (auto& tween : dead) {
        tween->active_ = false;
        tween->ReleaseCallbacks();
    }
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    const std::vector<TweenHandle> snapshot = tweens_;
    for (const auto& tween : snapshot) {
        // IsActive is asked at each step because a completion callback may already have killed a
        // later tween of the copy, which is then not counted.
        if (tween->IsActive() && tween->target() == target) {
            tween->Kill(complete);
            ++count;
        }
    }
    Sweep();
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    const std::vector<TweenHandle> snapshot = tweens_;
    for (const auto& tween : snapshot) {
        if (tween->IsActive()) {
            tween->Kill(complete);
            ++count;
        }
    }
    Sweep();
    return count;
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

int TweenManager::ActiveCount(const Object* target) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [target](const TweenHandle& t) {
        return t->IsActive() && t->target() == target;
    }));
}

}  // namespace engine
