#pragma once
// Owns the live tweens of one Application and advances them once per frame in the Update phase.
// It is one of the application's services (engine/services/EngineServices.h): made with it, and
// dropped, with its tweens killed silently, when that application shuts down, so no tween
// outlives the engine it ran on.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Application;

class TweenManager {
public:
    // Hooks the manager into the application's Update phase.
    explicit TweenManager(Application& app);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the running application; null while no application runs or when it was
    // made without one.
    static TweenManager* Current();

    // Takes the tween on; its first frame is the next frame after this one.
    void Add(TweenHandle tween);
    // One frame: advances every live tween, then forgets the dead ones. Tweens made by callbacks
    // during the frame start moving on the next one.
    void Update();

    // Kills every live tween whose target is this object; returns how many.
    int Kill(const Object* target, bool complete);
    int KillAll(bool complete);
    // Live tweens, optionally only those of one target.
    int ActiveCount() const;
    int ActiveCount(const Object* target) const;

private:
    void Sweep();

    Application& app_;
    int systemId_ = 0;
    std::vector<TweenHandle> tweens_;
    bool updating_ = false;
};

}  // namespace engine
