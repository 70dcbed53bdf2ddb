#pragma once
// A region of a texture drawn as an interface image: the pixel rectangle inside the texture, the
// pivot (normalised, (0.5, 0.5) is the centre), the 9-slice border in pixels (left, bottom, right,
// top; zero means the sprite stretches as a whole) and how many pixels make one world unit.
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
public:
    // The rectangle is clamped into the texture. Without a texture the sprite has an empty rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = Vector2(0.5f, 0.5f),
                                          float pixelsPerUnit = 100.0f, const Vector4& border = Vector4::zero);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    std::string name;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector4& border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    bool HasBorder() const { return border_ != Vector4::zero; }
    // The rect in normalised texture coordinates (0..1), for the renderer's UVs.
    Rect uvRect() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    Vector4 border_;
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
