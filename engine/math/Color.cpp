/*
 * Converts colours between RGB and HSV, between linear and gamma space, and to and from text. Text
 * output goes from float channels through Color32, which clamps and rounds, to hex digits; parsing
 * runs the other way, from a name or hex digits to byte values and then to floats. A colour
 * therefore survives a trip through text only to the nearest 1/255. No function here keeps state
 * between calls.
 */
#include "engine/math/Color.h"

#include <array>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// The names the rich-text markup and stored colours accept, with their HTML values.
constexpr std::array<NamedColor, 22> kNamedColors{{
    {"red", 0xFF0000},      {"cyan", 0x00FFFF},   {"blue", 0x0000FF},  {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},  {"white", 0xFFFFFF},  {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"black", 0x000000},    {"orange", 0xFFA500}, {"brown", 0xA52A2A}, {"maroon", 0x800000},
    {"green", 0x008000},    {"olive", 0x808000},  {"navy", 0x000080},  {"teal", 0x008080},
    {"aqua", 0x00FFFF},     {"magenta", 0xFF00FF},
}};

// Returns -1 for a character that is not a hex digit, which makes the parser reject the whole
// string.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds case in a only, so b must already be lower case; the parser passes the table's name as b.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

void AppendHexByte(std::string& out, std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[value >> 4];
    out += kDigits[value & 0xF];
}

// The casts keep only the low eight bits, so callers must pass 0 to 255.
Color FromBytes(int r, int g, int b, int a) {
    return Color(Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                         static_cast<std::uint8_t>(a)));
}

}  // namespace

Color Color::Linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::Gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v) {
    // An infinite or NaN hue would make the cast to int below undefined.
    if (!std::isfinite(h)) h = 0.0f;
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    // Dropping the whole turns wraps the hue, negative ones too: -0.25 becomes 0.75, so sector is
    // 4.5, index 4 and f 0.5; full s and v then give (0.5, 0, 1).
    float sector = (h - std::floor(h)) * 6.0f;
    int index = static_cast<int>(sector);
    float f = sector - static_cast<float>(index);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // A tiny negative hue can round up to a full 1.0 and give index 6; the remainder sends it back
    // to red's sector.
    switch (index % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& color, float& h, float& s, float& v) {
    float max = Mathf::Max(color.r, Mathf::Max(color.g, color.b));
    float min = Mathf::Min(color.r, Mathf::Min(color.g, color.b));
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by zero below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == color.r)
        sector = (color.g - color.b) / delta;
    else if (max == color.g)
        sector = 2.0f + (color.b - color.r) / delta;
    else
        sector = 4.0f + (color.r - color.g) / delta;
    h = sector / 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives sector -0.5, so h goes from about
    // -0.083 to 0.917.
    if (h < 0.0f) h += 1.0f;
}

std::string Color::ToHtmlStringRGB(const Color& color) {
    Color32 c(color);
    std::string out;
    out.reserve(6);
    AppendHexByte(out, c.r);
    AppendHexByte(out, c.g);
    AppendHexByte(out, c.b);
    return out;
}

std::string Color::ToHtmlStringRGBA(const Color& color) {
    std::string out = ToHtmlStringRGB(color);
    AppendHexByte(out, Color32(color).a);
    return out;
}

bool Color::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text[0] != '#') {
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoreCase(text, named.name)) {
                color = FromBytes((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF, 255);
                return true;
            }
        }
        return false;
    }
    std::string_view digits = text.substr(1);
    // These lengths also bound the writes into values, which holds eight.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return false;
    int values[8];
    for (size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexValue(digits[i]);
        if (values[i] < 0) return false;
    }
    // Alpha starts opaque and is overwritten only when the text has four or eight digits.
    int channels[4] = {0, 0, 0, 255};
    if (digits.size() <= 4) {
        // Short forms repeat each digit: #F80 is #FF8800.
        for (size_t i = 0; i < digits.size(); ++i) channels[i] = values[i] * 17;
    } else {
        for (size_t i = 0; i < digits.size() / 2; ++i) channels[i] = values[2 * i] * 16 + values[2 * i + 1];
    }
    color = FromBytes(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
