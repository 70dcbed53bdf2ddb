#pragma once
// One card's part of a carousel animation: the card and where it is headed (local position and
// scale). The carousel keeps a list of these for the animation that runs or ran last; the card is
// held weakly, so a card destroyed mid-animation is simply skipped.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace varnel::UI {

class ItemUI {
public:
    engine::Ref<engine::Transform> obj;
    engine::Vector3 nextLocalPos;
    engine::Vector3 nextLocalScale;

    // Moves the card the fraction t (clamped to [0, 1]) of the way from where it is now to its
    // target; called with a growing t, the card eases in and lands exactly on the target at 1.
    void LerpLocalPos(float t) const;
};

}  // namespace varnel::UI
