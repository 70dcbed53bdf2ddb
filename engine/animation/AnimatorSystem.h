#pragma once
// Advances the live animators of one Application once per frame, after Update, its routines and
// the tweens, and before LateUpdate, so late scripts and cameras see this frame's pose. It is one
// of the application's services (engine/services/EngineServices.h): made with it, dropped when
// that application shuts down.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Animator;
class Application;

class AnimatorSystem {
public:
    // Hooks the system into the application's Update phase, after the tweens.
    explicit AnimatorSystem(Application& app);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    // The system of the running application; null while no application runs or when it was
    // made without one.
    static AnimatorSystem* Current();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    // One frame of game time for every animator live when the frame's pass began, in the order
    // they came live.
    void Update(float deltaTime);
    int count() const;

private:
    Application& app_;
    int systemId_ = 0;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
