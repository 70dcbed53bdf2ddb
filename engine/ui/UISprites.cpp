/*
 * Draws white sprites pixel by pixel, with the shape held only in alpha. Both factories clamp
 * their size argument, then call MakeTexture, which treats a circle as a rounded rectangle whose
 * straight sides have zero length. The rounded rectangle is the one given a 9-slice border.
 */
#include "engine/ui/UISprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Coverage of a pixel by the shape whose signed distance (negative inside) is given at its centre.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

std::shared_ptr<Texture2D> MakeTexture(int size, float radius, float centreInset) {
    auto texture = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel centre to the rounded rectangle inset by centreInset.
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            // The nearest point of the inset rectangle; subtracting radius from the distance to it
            // rounds the corners. std::clamp needs centreInset to be at most size / 2, which both
            // callers keep.
            const float cx = std::clamp(px, centreInset, size - centreInset);
            const float cy = std::clamp(py, centreInset, size - centreInset);
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - radius;
            const auto a = static_cast<std::uint8_t>(std::lround(Coverage(d) * 255.0f));
            pixels[static_cast<std::size_t>(y) * size + x] = Color32(255, 255, 255, a);
        }
    }
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

}  // namespace

std::shared_ptr<Sprite> UISprites::RoundedRect(int radius) {
    radius = std::max(1, radius);
    // The two extra pixels are the stretchable middle between the borders: radius 8 gives size 18,
    // split 8 + 2 + 8.
    const int size = radius * 2 + 2;
    auto texture = MakeTexture(size, static_cast<float>(radius), static_cast<float>(radius));
    texture->name = "RoundedRect";
    const float r = static_cast<float>(radius);
    auto sprite = Sprite::Create(texture, Rect(0, 0, static_cast<float>(size), static_cast<float>(size)),
                                 Vector2(0.5f, 0.5f), 100.0f, Vector4(r, r, r, r));
    sprite->name = "RoundedRect";
    return sprite;
}

std::shared_ptr<Sprite> UISprites::Circle(int diameter) {
    diameter = std::max(2, diameter);
    const float r = diameter * 0.5f;
    // An inset of half the size shrinks the clamp range to one point, the centre: diameter 10
    // clamps to 5..5.
    auto texture = MakeTexture(diameter, r, r);
    texture->name = "Circle";
    auto sprite = Sprite::Create(texture);
    sprite->name = "Circle";
    return sprite;
}

}  // namespace engine
