#pragma once
// The start-up scene's only component: when it starts it loads the game scene in place of the
// start-up scene.
#include "engine/core/Behaviour.h"

class LoadScene : public engine::Cloneable<LoadScene> {
public:
    void Start() override;
};
