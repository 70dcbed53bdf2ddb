/*
 * Spins its object at a rate worked out once in Start, so later changes to rotateSpeed have no
 * effect.
 */
#include "src/characters/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() { _rotate = engine::Vector3(0, 0, 1) * rotateSpeed; }

void Rotate::Update() { transform()->Rotate(_rotate * engine::Time::smoothDeltaTime()); }
