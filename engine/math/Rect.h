#pragma once
// An axis-aligned 2D rectangle given by its minimum corner and size: interface layout, screen
// and texture regions. Contains treats the minimum edges as inside and the maximum edges as
// outside, so rectangles that tile a surface never both claim a shared edge.
#include <iosfwd>

#include "engine/math/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Moving one edge keeps the opposite edge where it is.
    constexpr void SetXMin(float value) { width = xMax() - value; x = value; }
    constexpr void SetYMin(float value) { height = yMax() - value; y = value; }
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }
    // These keep the size.
    constexpr void SetPosition(const Vector2& value) { x = value.x; y = value.y; }
    constexpr void SetCenter(const Vector2& value) { x = value.x - width * 0.5f; y = value.y - height * 0.5f; }
    // This keeps the minimum corner.
    constexpr void SetSize(const Vector2& value) { width = value.x; height = value.y; }

    constexpr bool Contains(const Vector2& point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    // True when the interiors intersect; rectangles that only touch do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    // (0, 0) at the minimum corner, (1, 1) at the maximum; PointToNormalized clamps to [0, 1].
    constexpr Vector2 NormalizedToPoint(const Vector2& normalized) const {
        return {x + width * normalized.x, y + height * normalized.y};
    }
    constexpr Vector2 PointToNormalized(const Vector2& point) const {
        return {Mathf::InverseLerp(xMin(), xMax(), point.x), Mathf::InverseLerp(yMin(), yMax(), point.y)};
    }

    constexpr bool operator==(const Rect&) const = default;
};

// Prints "(x:.., y:.., width:.., height:..)" so test failures show the value.
std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace engine
