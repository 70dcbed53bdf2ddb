/*
 * Builds sprites whose rectangle and border fit their texture, and turns that rectangle into UVs.
 * The short Create delegates to the full one, which settles the rect first because the border is
 * clamped against it.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const Vector4& border) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        const float w = static_cast<float>(texture->width());
        const float h = static_cast<float>(texture->height());
        const float xMin = std::clamp(rect.xMin(), 0.0f, w);
        const float yMin = std::clamp(rect.yMin(), 0.0f, h);
        // The upper edges are clamped from the lower ones, so a rect beyond the texture becomes
        // empty, not negative: x from 120 to 150 on a width of 100 gives 100 to 100.
        const float xMax = std::clamp(rect.xMax(), xMin, w);
        const float yMax = std::clamp(rect.yMax(), yMin, h);
        sprite->rect_ = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
        sprite->name = texture->name;
    }
    sprite->texture_ = std::move(texture);
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    // A border wider than the rect would fold the slices over each other.
    const float maxX = sprite->rect_.width, maxY = sprite->rect_.height;
    sprite->border_ = Vector4(std::clamp(border.x, 0.0f, maxX), std::clamp(border.y, 0.0f, maxY),
                              std::clamp(border.z, 0.0f, maxX), std::clamp(border.w, 0.0f, maxY));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // The size has to be read before the move below empties the pointer.
    const Rect full = texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                              : Rect();
    return Create(std::move(texture), full);
}

Rect Sprite::uvRect() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return Rect(0, 0, 1, 1);
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // A rect at x 32, 64 wide, in a texture 128 wide gives x 0.25 and width 0.5.
    return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

}  // namespace engine
