/*
 * Answers a component's questions about its object, giving null, an empty name or false while
 * detached, and removes a freed component from the frame dispatch.
 */
#include "engine/core/Component.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() {
    // Zero means no pass list holds it.
    if (listed_)
        if (auto* app = Application::Current()) app->dispatch_.Forget(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name : empty;
}

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->tag == tag; }

}  // namespace engine
