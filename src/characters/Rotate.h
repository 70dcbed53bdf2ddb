#pragma once
// A spinning decoration: turns its object about its own forward axis, by default one full turn a
// second. Owns only its speed and the turn it works out from it at start.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class Rotate : public engine::Cloneable<Rotate> {
public:
    // Degrees per second, 0 to 360.
    float rotateSpeed = 360.0f;
    // Degrees per second about each own axis; computed at start.
    engine::Vector3 _rotate;

    void Start() override;
    void Update() override;
};
