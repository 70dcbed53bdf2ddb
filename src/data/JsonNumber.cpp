#include "src/data/JsonNumber.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace Scripts::Data {

namespace {

// A JSON number as digits × 10^exponent, with the digits' leading and trailing zeros dropped.
struct Decimal {
    bool negative = false;
    bool zero = true;
    // The mantissa's digits (integer part and fraction, the '.' left out) run from first to last
    // non-zero digit; they are read back from the text by index.
    int count = 0;
    std::int64_t exponent = 0;
};

Decimal Analyse(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    std::int64_t digits = 0;          // mantissa digits seen
    std::int64_t fraction = 0;        // of them, after the point
    std::int64_t first = -1;          // index among the digits of the first non-zero one
    std::int64_t last = -1;           // and of the last
    bool afterPoint = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (text[i] != '0') {
            if (first < 0) first = digits;
            last = digits;
        }
        ++digits;
        if (afterPoint) ++fraction;
    }
    std::int64_t exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negativeExponent = false;
        if (text[i] == '+' || text[i] == '-') negativeExponent = text[i++] == '-';
        // Saturates far beyond any value a 32-bit number or a float can take.
        for (; i < text.size(); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (first < 0) return d;
    d.zero = false;
    d.count = static_cast<int>(std::min<std::int64_t>(last - first + 1, std::numeric_limits<int>::max()));
    d.exponent = exponent - fraction + (digits - 1 - last);
    return d;
}

}  // namespace

JsonNumber::IntegerResult JsonNumber::ToInt32(std::string_view text, std::int32_t& out) {
    // Plain integers, nearly every one in a save, without the general analysis.
    const bool negative = text[0] == '-';
    const size_t start = negative ? 1 : 0;
    if (text.size() - start <= 10) {
        std::int64_t value = 0;
        size_t i = start;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
        if (i == text.size()) {
            if (negative) value = -value;
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
                return IntegerResult::outOfRange;
            out = static_cast<std::int32_t>(value);
            return IntegerResult::ok;
        }
    }

    const Decimal d = Analyse(text);
    if (d.zero) {
        out = 0;  // -0.0 and 0e99 alike
        return IntegerResult::ok;
    }
    if (d.exponent < 0) return IntegerResult::fraction;
    if (d.count + d.exponent > 10) return IntegerResult::outOfRange;
    // At most ten digits: read them again from the text, skipping the point and leading zeros.
    std::int64_t value = 0;
    int taken = 0;
    for (size_t i = start; i < text.size() && taken < d.count; ++i) {
        const char c = text[i];
        if (c == '.') continue;
        if (taken == 0 && c == '0') continue;
        value = value * 10 + (c - '0');
        ++taken;
    }
    for (std::int64_t k = 0; k < d.exponent; ++k) value *= 10;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return IntegerResult::outOfRange;
    out = static_cast<std::int32_t>(value);
    return IntegerResult::ok;
}

float JsonNumber::ToFloat(std::string_view text) {
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc()) return value;
    // Out of range leaves value untouched: the text is then either beyond the largest float or
    // nearer to zero than to the smallest one.
    const Decimal d = Analyse(text);
    const float magnitude = d.count + d.exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return d.negative ? -magnitude : magnitude;
}

}  // namespace Scripts::Data
