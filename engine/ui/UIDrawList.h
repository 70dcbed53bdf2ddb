#pragma once
// What a canvas hands to the renderer each frame: textured, tinted quads in screen pixels (from
// the bottom-left), in drawing order (hierarchy order, later on top), each with the clip
// rectangle of its masks. Headless code and tests read it to see what would be drawn.
#include <array>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;
class GlyphAtlas;
class Texture2D;

enum class UIQuadSource { Color, Texture, Glyph };

struct UIQuad {
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vector2, 4> positions;
    // Matching texture coordinates. For textures v grows upwards (row 0 is the bottom row); for
    // glyphs v grows downwards, as the atlas buffer is stored top row first.
    std::array<Vector2, 4> uvs;
    Color color = Color::white;
    UIQuadSource source = UIQuadSource::Color;
    std::shared_ptr<Texture2D> texture;  // for UIQuadSource::Texture
    GlyphAtlas* atlas = nullptr;         // for UIQuadSource::Glyph
    bool clipped = false;
    Rect clipRect;  // screen pixels, when clipped
    const GameObject* owner = nullptr;  // valid only for the frame the list was built in

    Rect Bounds() const;
};

struct UIDrawList {
    std::vector<UIQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine
