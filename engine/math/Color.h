#pragma once
// An RGBA colour with float channels, nominally in [0, 1] (arithmetic may leave that range; the
// byte and text forms clamp). Also the text forms the game stores and the rich-text markup
// uses: "RRGGBB" hex strings and the HTML-style "#RRGGBB" / colour-name parser.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    explicit constexpr Color(const Color32& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    // The warm yellow the original tuning was authored against (RGB 255, 235, 4), not #FFFF00.
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Perceived brightness (Rec. 601 weights).
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float MaxColorComponent() const { return Mathf::Max(r, Mathf::Max(g, b)); }
    // sRGB <-> linear conversion of the colour channels; alpha is left as it is.
    Color Linear() const;
    Color Gamma() const;

    constexpr Color& operator+=(const Color& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
    constexpr Color& operator-=(const Color& o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
    constexpr Color& operator*=(const Color& o) { r *= o.r; g *= o.g; b *= o.b; a *= o.a; return *this; }
    constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    constexpr Color& operator/=(float s) { r /= s; g /= s; b /= s; a /= s; return *this; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {Mathf::LerpUnclamped(x.r, y.r, t),
                Mathf::LerpUnclamped(x.g, y.g, t),
                Mathf::LerpUnclamped(x.b, y.b, t),
                Mathf::LerpUnclamped(x.a, y.a, t)};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // Hue, saturation and value in [0, 1] (hue wraps) to an opaque colour.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& color, float& h, float& s, float& v);

    // Six upper-case hex digits "RRGGBB" without '#', channels clamped and rounded to bytes.
    static std::string ToHtmlStringRGB(const Color& color);
    // Eight digits "RRGGBBAA".
    static std::string ToHtmlStringRGBA(const Color& color);
    // Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case) or one of the
    // colour names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
    // silver, grey, black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta (any
    // case). Anything else returns false and leaves color as it was.
    static bool TryParseHtmlString(std::string_view text, Color& color);
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }

namespace detail {
// NaN reads as 0 so a broken colour never turns into undefined behaviour.
constexpr std::uint8_t ChannelToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}
}  // namespace detail

inline constexpr Color32::Color32(const Color& color)
    : r(detail::ChannelToByte(color.r)), g(detail::ChannelToByte(color.g)), b(detail::ChannelToByte(color.b)),
      a(detail::ChannelToByte(color.a)) {}

// Free forms of the text conversions, for call sites that read better without the type name.
inline std::string ToHtmlStringRGB(const Color& color) { return Color::ToHtmlStringRGB(color); }
inline std::string ToHtmlStringRGBA(const Color& color) { return Color::ToHtmlStringRGBA(color); }
inline bool TryParseHtmlString(std::string_view text, Color& color) { return Color::TryParseHtmlString(text, color); }

// Prints "RGBA(r, g, b, a)" so test failures show the value.
std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace engine
