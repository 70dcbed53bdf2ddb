#pragma once
// Turns the text of a JSON number into the save records' number types. Integers take any form
// of an integral value in range (1, 1.0, 1e2, -0.0, 0.5e1); floats are the float nearest to the
// decimal text itself, never rounded through a double first. Stateless.
#include <cstdint>
#include <string_view>

namespace Scripts::Data {

class JsonNumber {
public:
    enum class IntegerResult { ok, fraction, outOfRange };

    // text must be a number by the JSON grammar. out is set only when the result is ok.
    static IntegerResult ToInt32(std::string_view text, std::int32_t& out);

    // The nearest float, ties to even; beyond the float range ±infinity, below the smallest
    // subnormal's half ±0. text must be a number by the JSON grammar.
    static float ToFloat(std::string_view text);
};

}  // namespace Scripts::Data
