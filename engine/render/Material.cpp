/*
 * Stores shader parameters in two maps keyed by name, with the main colour kept apart in a public
 * field. The colour methods route "_Color" to that field, so it never enters the map and colors()
 * does not list it.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
constexpr std::string_view kMainColor = "_Color";
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        // The lookup works on the string_view directly; a std::string key is built only for a new
        // name.
        floats_.emplace(std::string(property), value);
    }
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == kMainColor) {
        color = value;
        return;
    }
    auto it = colors_.find(property);
    if (it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace(std::string(property), value);
    }
}

Color Material::GetColor(std::string_view property, const Color& fallback) const {
    if (property == kMainColor) return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::HasColor(std::string_view property) const {
    // True for "_Color" even if it was never set.
    return property == kMainColor || colors_.find(property) != colors_.end();
}

}  // namespace engine
