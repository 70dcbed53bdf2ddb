#pragma once
// Advances the live animators of one Application once per frame, after Update, its routines and
// the tweens, and before LateUpdate, so late scripts and cameras see this frame's pose. Each
// application gets its own system on first use; it is dropped when that application shuts down.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Animator;

class AnimatorSystem {
public:
    AnimatorSystem() = default;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The system of the running application, made and hooked into its frame on first use; null
    // while no application runs.
    static AnimatorSystem* Current();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    // One frame of game time for every animator live when the frame's pass began, in the order
    // they came live.
    void Update(float deltaTime);
    int count() const;

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
