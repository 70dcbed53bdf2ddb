#pragma once
// A component that can be switched on and off and that runs stepped routines. Routines belong
// to the behaviour they were started on and stop when its object is deactivated or destroyed.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// Identifies one started routine, for StopCoroutine. A default value identifies none.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    Behaviour& operator=(const Behaviour&) { return *this; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsEnabledSelf() const override { return enabled_; }

    // Runs the routine at once up to its first wait. Refused with a warning on an inactive object.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine coroutine);
    void StopAllCoroutines();

private:
    bool enabled_ = true;
};

}  // namespace engine
