/*
 * Keeps a behaviour's enabled switch in step with its lifecycle and hands its routines to the
 * current application's scheduler. Routines are started with this behaviour as their owner, which
 * is how StopAllCoroutines finds them.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A detached behaviour only stores the flag.
    if (gameObject()) Lifecycle::Sync(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !IsDestroyed();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    Application* app = Application::Current();
    if (!app || !gameObject() || !gameObject()->activeInHierarchy() || IsDestroyed()) {
        LogWarning("routine not started: " + name() + " is not active");
        // The empty handle has id 0, which StopCoroutine ignores.
        return {};
    }
    return Coroutine{app->routines().Start(this, std::move(routine))};
}

void Behaviour::StopCoroutine(Coroutine coroutine) {
    if (auto* app = Application::Current(); app && coroutine) app->routines().Stop(coroutine.id);
}

void Behaviour::StopAllCoroutines() {
    if (auto* app = Application::Current()) app->routines().StopAll(this);
}

}  // namespace engine
