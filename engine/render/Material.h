#pragma once
// How a surface is drawn: a shader name, a main colour, an optional main texture, transparency
// and named float/colour parameters for the shader. Renderers hold materials by shared_ptr; a copy
// (copy constructor) is an independent material with the same name and properties.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = Color::white, std::string shaderName = "Standard")
        : name(std::move(name)), shaderName(std::move(shaderName)), color(color) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // A new material with this one's name and properties that shares nothing but the texture.
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    std::string name;
    std::string shaderName = "Standard";
    // The main colour ("_Color"): multiplies the texture.
    Color color = Color::white;
    std::shared_ptr<Texture2D> mainTexture;
    // Blended after the opaque pass, back to front.
    bool transparent = false;
    // Smaller queues draw first within the opaque and the transparent pass.
    int renderQueue = 2000;

    // Extra shader parameters. "_Color" is the main colour itself.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property, const Color& fallback = Color::white) const;
    bool HasColor(std::string_view property) const;

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
