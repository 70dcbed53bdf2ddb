/*
 * Keeps one process-wide list of enabled lights. Enabling appends and disabling removes, so the
 * query returns raw pointers in the order lights were enabled.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {

namespace {
std::vector<Ref<Light>>& LiveLights() {
    static std::vector<Ref<Light>> lights;
    return lights;
}
}  // namespace

void Light::OnEnable() {
    auto& lights = LiveLights();
    // Entries whose Ref has gone empty are swept here and in OnDisable; activeLights only skips
    // them.
    lights.erase(std::remove_if(lights.begin(), lights.end(), [](const Ref<Light>& l) { return !l; }), lights.end());
    lights.push_back(Ref<Light>(this));
}

void Light::OnDisable() {
    auto& lights = LiveLights();
    lights.erase(std::remove_if(lights.begin(), lights.end(),
                                [this](const Ref<Light>& l) { return !l || l.get() == this; }),
                 lights.end());
}

std::vector<Light*> Light::activeLights() {
    std::vector<Light*> out;
    for (const auto& light : LiveLights()) {
        if (light) out.push_back(light.get());
    }
    return out;
}

}  // namespace engine
