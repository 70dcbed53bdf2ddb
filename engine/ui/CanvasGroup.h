#pragma once
// Fades and locks a whole subtree: its alpha multiplies the alpha of every graphic below, and it
// can make the subtree non-interactable or let pointer rays pass through it. Nested groups
// combine unless a group ignores its parents.
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values for an object from the enabled groups on it and above it.
    static float AlphaAt(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);
};

}  // namespace engine
