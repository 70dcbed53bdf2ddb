/*
 * Keeps a list of animators and advances the enabled ones from a callback registered with the
 * application's Update phase. Entries are Refs that test false once their animator is gone, so the
 * list may hold dead ones between calls to Remove.
 */
#include "engine/animation/AnimatorSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Guarded.h"
#include "engine/core/Time.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Application& app) : app_(app) {
    systemId_ = app_.AddSystem(FramePhase::Update, [this] { Update(Time::deltaTime()); }, system_order::kAnimation);
}

// The callback captures this, so it must not outlive the object.
AnimatorSystem::~AnimatorSystem() { app_.RemoveSystem(systemId_); }

AnimatorSystem* AnimatorSystem::Current() {
    Application* app = Application::Current();
    return app ? app->Service<AnimatorSystem>() : nullptr;
}

void AnimatorSystem::Add(Animator* animator) {
    // A second entry would advance the animator twice a frame.
    for (const auto& a : animators_)
        if (a.get() == animator) return;
    animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    // Also sweeps out dead entries.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [animator](const Ref<Animator>& a) { return !a || a.get() == animator; }),
                     animators_.end());
}

void AnimatorSystem::Update(float deltaTime) {
    // A copy: event listeners may enable, disable or destroy animators meanwhile.
    const std::vector<Ref<Animator>> frame = animators_;
    for (const auto& ref : frame) {
        Animator* animator = ref.get();
        // Tested at each animator's turn, because an earlier one's listener may have just disabled
        // or destroyed it.
        if (!animator || !animator->isActiveAndEnabled()) continue;
        Guarded(*animator, "animation", [&] { animator->Advance(deltaTime); });
    }
}

int AnimatorSystem::count() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

}  // namespace engine
