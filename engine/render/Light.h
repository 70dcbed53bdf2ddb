#pragma once
// A light source the renderer shades with: directional (sun-like, along the transform's +z) or
// point (from the transform's position, fading out at range).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Cloneable<Light> {
public:
    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    // Point lights only: the distance at which the light has faded out.
    float range = 10.0f;
    bool shadows = false;

    // Every live light (active in the hierarchy and enabled), in the order they went live.
    static std::vector<Light*> activeLights();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
