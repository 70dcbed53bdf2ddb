#pragma once
// An RGBA colour with one byte per channel: the form pixels and packed vertex colours take.
// Converting from Color clamps each channel to [0, 1] and rounds to the nearest byte.
#include <cstdint>
#include <iosfwd>

namespace engine {

struct Color;

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : r(r), g(g), b(b), a(a) {}
    // Defined in Color.h.
    explicit constexpr Color32(const Color& color);

    constexpr bool operator==(const Color32&) const = default;
};

// Prints "RGBA(r, g, b, a)" so test failures show the value.
std::ostream& operator<<(std::ostream& out, const Color32& c);

}  // namespace engine
