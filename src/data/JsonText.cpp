#include "src/data/JsonText.h"

#include <charconv>
#include <cmath>

#include "engine/core/Utf8.h"

namespace Scripts::Data {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Digits and decimal exponent of a float rounded to a number of significant digits.
struct Decimal {
    bool negative = false;
    char digits[12] = {};
    int digitCount = 0;
    int exponent = 0;
};

// Scientific text of to_chars, e.g. "-1.677722e+07", split into sign, digits and exponent;
// trailing zeros of the mantissa are dropped (at least one digit stays).
Decimal ToDecimal(float value, int significantDigits, bool& readsBack) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, significantDigits - 1);
    float back = 0.0f;
    std::from_chars(text, result.ptr, back, std::chars_format::scientific);
    readsBack = back == value;

    Decimal decimal;
    const char* p = text;
    if (*p == '-') {
        decimal.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.') decimal.digits[decimal.digitCount++] = *p;
    }
    ++p;  // past 'e'
    const bool negativeExponent = *p == '-';
    ++p;  // past the exponent sign, which to_chars always writes
    int exponent = 0;
    std::from_chars(p, result.ptr, exponent);
    decimal.exponent = negativeExponent ? -exponent : exponent;
    while (decimal.digitCount > 1 && decimal.digits[decimal.digitCount - 1] == '0') --decimal.digitCount;
    return decimal;
}

void AppendGeneral(std::string& out, const Decimal& d, int significantDigits) {
    if (d.negative) out.push_back('-');
    if (d.exponent < -4 || d.exponent >= significantDigits) {
        out.push_back(d.digits[0]);
        if (d.digitCount > 1) {
            out.push_back('.');
            out.append(d.digits + 1, d.digits + d.digitCount);
        }
        out.push_back('E');
        out.push_back(d.exponent < 0 ? '-' : '+');
        const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
        if (magnitude < 10) out.push_back('0');
        char exponentText[8];
        const auto end = std::to_chars(exponentText, exponentText + sizeof exponentText, magnitude).ptr;
        out.append(exponentText, end);
        return;
    }
    if (d.exponent < 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out.append(d.digits, d.digits + d.digitCount);
        return;
    }
    const int integerDigits = d.exponent + 1;
    if (d.digitCount <= integerDigits) {
        out.append(d.digits, d.digits + d.digitCount);
        out.append(static_cast<size_t>(integerDigits - d.digitCount), '0');
        out.append(".0");  // a whole number still has to read as a float
        return;
    }
    out.append(d.digits, d.digits + integerDigits);
    out.push_back('.');
    out.append(d.digits + integerDigits, d.digits + d.digitCount);
}

void AppendUnicodeEscape(std::string& out, unsigned codePoint) {
    out.append("\\u");
    out.push_back(hexDigits[(codePoint >> 12) & 0xF]);
    out.push_back(hexDigits[(codePoint >> 8) & 0xF]);
    out.push_back(hexDigits[(codePoint >> 4) & 0xF]);
    out.push_back(hexDigits[codePoint & 0xF]);
}

}  // namespace

void JsonText::AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out.append("\"NaN\"");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "\"-Infinity\"" : "\"Infinity\"");
        return;
    }
    // Whole numbers below 10^7 are exact in 7 digits and never take the exponent form; they are
    // most of a save (zero weights, whole angles), so they skip the round-trip test.
    if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
        if (std::signbit(value)) out.push_back('-');
        AppendInt(out, static_cast<std::int32_t>(std::fabs(value)));
        out.append(".0");
        return;
    }
    bool readsBack = false;
    const Decimal short7 = ToDecimal(value, 7, readsBack);
    if (readsBack) {
        AppendGeneral(out, short7, 7);
        return;
    }
    const Decimal long9 = ToDecimal(value, 9, readsBack);
    AppendGeneral(out, long9, 9);
}

void JsonText::AppendInt(std::string& out, std::int32_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void JsonText::AppendString(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t runStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(text.data() + runStart, i - runStart);
        if (c < 0x80) {
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\b': out.append("\\b"); break;
                case '\t': out.append("\\t"); break;
                case '\n': out.append("\\n"); break;
                case '\f': out.append("\\f"); break;
                case '\r': out.append("\\r"); break;
                default: AppendUnicodeEscape(out, c); break;
            }
            ++i;
        } else {
            // One U+FFFD per maximal ill-formed part, as other converters write it.
            const engine::Utf8::Sequence sequence = engine::Utf8::Read(text, i);
            if (!sequence.valid) {
                out.append("\xEF\xBF\xBD");
            } else if (sequence.codePoint == 0x85 || sequence.codePoint == 0x2028 || sequence.codePoint == 0x2029) {
                // Line separators that some JavaScript and text tools treat as line breaks.
                AppendUnicodeEscape(out, sequence.codePoint);
            } else {
                out.append(text.data() + i, sequence.length);
            }
            i += sequence.length;
        }
        runStart = i;
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out.push_back('"');
}

void JsonText::AppendNullableString(std::string& out, const std::optional<std::string>& text) {
    if (!text) {
        out.append("null");
        return;
    }
    AppendString(out, *text);
}

}  // namespace Scripts::Data
