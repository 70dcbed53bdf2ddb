/*
 * Converts between the game's typed fields and Firestore's JSON, where a value is an object with
 * one member named after its type. Encode and Decode handle one value, and EncodeDocument and
 * DecodeDocument apply them to each field. ReadDocument adds the parsing of raw text in front.
 * Failures come back as results whose text grows at each level, and nothing is kept between calls.
 */
#include "platform/cloud/FirestoreValue.h"

#include <charconv>
#include <cmath>

#include "engine/core/OutsideJson.h"

namespace platform::cloud {

nlohmann::json FirestoreValue::Encode(const FieldValue& value) {
    // One overload for each type FieldValue can hold; std::visit picks by the type held, so an
    // integer is never sent as a double.
    struct Visitor {
        // The double braces make an object with one member, because nlohmann reads a list of pairs
        // that start with a text as an object.
        nlohmann::json operator()(std::monostate) const { return {{"nullValue", nullptr}}; }
        nlohmann::json operator()(bool b) const { return {{"booleanValue", b}}; }
        // Integers travel as text so that 64 bits survive readers that hold numbers as doubles.
        nlohmann::json operator()(std::int64_t i) const { return {{"integerValue", std::to_string(i)}}; }
        nlohmann::json operator()(double d) const {
            // JSON has no NaN or infinity; the service spells them as texts.
            if (std::isnan(d)) return {{"doubleValue", "NaN"}};
            if (std::isinf(d)) return {{"doubleValue", d > 0 ? "Infinity" : "-Infinity"}};
            return {{"doubleValue", d}};
        }
        nlohmann::json operator()(const std::string& s) const { return {{"stringValue", s}}; }
    };
    return std::visit(Visitor{}, value);
}

engine::Result<FieldValue> FirestoreValue::Decode(const nlohmann::json& value) {
    using engine::ErrorKind;
    // Exactly one member is required, so {} and an object with two types are both refused. It also
    // means that begin() below points at a real member.
    if (!value.is_object() || value.size() != 1) return engine::Fail(ErrorKind::Invalid, "a value is not one typed member");
    const auto member = value.begin();
    const std::string& type = member.key();
    const nlohmann::json& v = member.value();
    if (type == "nullValue") return FieldValue{};
    // The name and the JSON type must both fit. A "booleanValue" holding a text matches no line
    // and ends in the last error.
    if (type == "booleanValue" && v.is_boolean()) return FieldValue{v.get<bool>()};
    if (type == "stringValue" && v.is_string()) return FieldValue{v.get<std::string>()};
    if (type == "integerValue") {
        if (v.is_number_integer()) return FieldValue{v.get<std::int64_t>()};
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            std::int64_t i = 0;
            // The whole text must be used up: "12x" stops at the x and is refused. So are an empty
            // text, "+5", and "9223372036854775808", which is one too large for 64 bits.
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return FieldValue{i};
        }
        return engine::Fail(ErrorKind::Invalid, "an integer value does not read as a 64-bit integer");
    }
    if (type == "doubleValue") {
        // Whole numbers are taken too, so 2 reads as the double 2.0 and the field keeps its type.
        if (v.is_number()) return FieldValue{v.get<double>()};
        // Comparing with a text is simply false when v holds another type, so no type test is
        // needed first.
        if (v == "NaN") return FieldValue{std::nan("")};
        if (v == "Infinity") return FieldValue{HUGE_VAL};
        if (v == "-Infinity") return FieldValue{-HUGE_VAL};
        return engine::Fail(ErrorKind::Invalid, "a double value is not a number");
    }
    return engine::Fail(ErrorKind::Invalid, "a value of type " + type + " is not one the game reads");
}

nlohmann::json FirestoreValue::EncodeDocument(const DocumentFields& fields) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : fields) out[name] = Encode(value);
    return {{"fields", out}};
}

engine::Result<DocumentFields> FirestoreValue::DecodeDocument(const nlohmann::json& document) {
    using engine::ErrorKind;
    if (!document.is_object()) return engine::Fail(ErrorKind::Invalid, "the document is not an object");
    DocumentFields fields;
    auto it = document.find("fields");
    // No "fields" member gives an empty map, which differs from the "no such document" that the
    // store reports for a 404.
    if (it == document.end()) return fields;
    if (!it->is_object()) return engine::Fail(ErrorKind::Invalid, "the document's fields are not an object");
    for (const auto& [name, value] : it->items()) {
        auto decoded = Decode(value);
        // One unreadable field fails the whole document. Skipping it would be risky, because a
        // write replaces everything, and writing back a partial read would delete the skipped
        // field.
        if (!decoded) return engine::Fail(ErrorKind::Invalid, "field " + name + ": " + decoded.error().text);
        fields.emplace(name, std::move(*decoded));
    }
    return fields;
}

engine::Result<DocumentFields> FirestoreValue::ReadDocument(std::string_view text) {
    const engine::Result<nlohmann::json> json = engine::OutsideJson::Parse(text);
    if (!json) return json.error();
    auto fields = DecodeDocument(*json);
    // Completes the chain of texts: a bad field "x" gives "is not a document (field x: a value is
    // not one typed member)".
    if (!fields) return engine::Fail(engine::ErrorKind::Invalid, "is not a document (" + fields.error().text + ")");
    return fields;
}

// A null and an empty text both come out empty, so the type cannot be told from the result.
std::string FirestoreValue::Text(const FieldValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            // The shortest text that reads back as the same number, always with a dot.
            char buffer[32];
            // to_chars writes no closing zero, so the text is built from the end it returns.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
            return ec == std::errc() ? std::string(buffer, end) : std::string();
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace platform::cloud
