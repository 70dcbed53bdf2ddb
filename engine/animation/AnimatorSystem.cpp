/*
 * Keeps one list of animators per running application and advances it from a callback in that
 * application's frame. Current makes the system on first use and registers both the update and the
 * shutdown callback that drops it. The list holds Refs, so an animator destroyed without Remove is
 * skipped.
 */
#include "engine/animation/AnimatorSystem.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Guarded.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// After the tweens (order 0), so a tweened model is posed where the tween left it.
constexpr int kAnimationOrder = 100;

std::unordered_map<const Application*, std::unique_ptr<AnimatorSystem>>& Systems() {
    static std::unordered_map<const Application*, std::unique_ptr<AnimatorSystem>> systems;
    return systems;
}

}  // namespace

AnimatorSystem* AnimatorSystem::Current() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    auto& systems = Systems();
    auto it = systems.find(app);
    if (it != systems.end()) return it->second.get();
    AnimatorSystem* system = systems.emplace(app, std::make_unique<AnimatorSystem>()).first->second.get();
    app->AddSystem(FramePhase::Update, [system] { system->Update(Time::deltaTime()); }, kAnimationOrder);
    // Ends the life of the system whose raw pointer the update callback holds, and frees the key,
    // so a later application at the same address gets a new system.
    app->AddSystem(FramePhase::Shutdown, [app] { Systems().erase(app); });
    return system;
}

void AnimatorSystem::Add(Animator* animator) {
    for (const auto& a : animators_)
        if (a.get() == animator) return;
    animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    // Drops entries whose animator is already gone in the same sweep.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [animator](const Ref<Animator>& a) { return !a || a.get() == animator; }),
                     animators_.end());
}

void AnimatorSystem::Update(float deltaTime) {
    // A copy: event listeners may enable, disable or destroy animators meanwhile.
    const std::vector<Ref<Animator>> frame = animators_;
    for (const auto& ref : frame) {
        Animator* animator = ref.get();
        // Checked again per entry because an earlier animator's listener may have disabled or
        // destroyed this one; animators added meanwhile wait for the next frame.
        if (!animator || !animator->isActiveAndEnabled()) continue;
        Guarded(*animator, "animation", [&] { animator->Advance(deltaTime); });
    }
}

int AnimatorSystem::count() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

}  // namespace engine
