/*
 * Combines the settings of the enabled groups met while climbing from an object to the root.
 * ForEachGroup does the climb for all three queries: alphas are multiplied, a flag holds only if
 * no visited group clears it, and a null object gives 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {

template <class F>
void ForEachGroup(const GameObject* object, F&& visit) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (auto* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            visit(*group);
            // The ignoring group itself still counts; the groups above it do not.
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject* object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine
