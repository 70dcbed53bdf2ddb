#pragma once
// Writes the scalar tokens of the game's stored JSON documents in the one exact form they have
// always had, so that a document written by any version of the game is byte for byte the same
// for the same values. Stateless; every function appends to the caller's buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Scripts::Data {

class JsonText {
public:
    // The general format with 7 significant digits when that reads back to the same float,
    // otherwise 9: exponent form ("1E-05", "1.677722E+07") when the decimal exponent is below -4
    // or at least the digit count, trailing zeros dropped, ".0" added to a text with no "." or
    // exponent so it always reads as a float. NaN and the infinities are the JSON strings "NaN",
    // "Infinity" and "-Infinity". Negative zero is written "-0.0" so that it reads back as it was.
    static void AppendFloat(std::string& out, float value);

    static void AppendInt(std::string& out, std::int32_t value);

    // A quoted JSON string. Escaped are \" \\ \b \t \n \f \r, every other character below U+0020
    // and U+0085, U+2028, U+2029 (as \u with lower-case hex); everything else is copied as UTF-8.
    // A byte sequence that is not UTF-8 is written as U+FFFD, one per maximal ill-formed part, so
    // the document stays readable whatever the text held.
    static void AppendString(std::string& out, std::string_view text);

    // A null text as null, any other as AppendString.
    static void AppendNullableString(std::string& out, const std::optional<std::string>& text);
};

}  // namespace Scripts::Data
