/*
 * Pins the JSON form of single field values in both directions, then the number spellings Decode
 * also accepts, the inputs it must refuse, whole documents and the plain text form. The table test
 * runs one literal through both Encode and Decode, so the two cannot drift apart. Literals are
 * compared as parsed trees, which makes their spacing irrelevant.
 */
#include "platform/cloud/FirestoreValue.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace platform::cloud {
namespace {

struct Case {
    FieldValue value;
    const char* wire;
};

TEST(FirestoreValueTest, EachTypeEncodesAsTheServiceSpellsItAndReadsBack) {
    // Integers travel as quoted text because a reader that holds JSON numbers as doubles loses
    // exactness above 2^53. The smallest int64 is an edge of its own: its digits without the sign
    // do not fit the type.
    const Case cases[] = {
        {FieldValue{}, R"({"nullValue":null})"},
        {FieldValue{true}, R"({"booleanValue":true})"},
        {FieldValue{std::int64_t{150}}, R"({"integerValue":"150"})"},
        {FieldValue{std::numeric_limits<std::int64_t>::min()}, R"({"integerValue":"-9223372036854775808"})"},
        {FieldValue{1.5}, R"({"doubleValue":1.5})"},
        {FieldValue{std::string("Grüße, 世界")}, R"({"stringValue":"Grüße, 世界"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirestoreValue::Encode(c.value), nlohmann::json::parse(c.wire)) << c.wire;
        auto back = FirestoreValue::Decode(nlohmann::json::parse(c.wire));
        // Stops before *back is read from a failed result.
        ASSERT_TRUE(back.ok()) << c.wire;
        EXPECT_EQ(*back, c.value) << c.wire;
    }
}

TEST(FirestoreValueTest, ServiceFormsOfNumbersAreRead) {
    // Integers may come as JSON numbers, doubles as the texts JSON cannot hold.
    EXPECT_EQ(*FirestoreValue::Decode(nlohmann::json::parse(R"({"integerValue":7})")), FieldValue{std::int64_t{7}});
    // The literal 2 parses as a JSON integer, yet the key decides the type, so the double
    // alternative must come back.
    EXPECT_EQ(*FirestoreValue::Decode(nlohmann::json::parse(R"({"doubleValue":2})")), FieldValue{2.0});
    EXPECT_TRUE(std::isinf(std::get<double>(*FirestoreValue::Decode(nlohmann::json::parse(R"({"doubleValue":"-Infinity"})")))));
    // NaN is unequal even to itself, so this round trip needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(std::get<double>(*FirestoreValue::Decode(FirestoreValue::Encode(std::nan(""))))));
}

TEST(FirestoreValueTest, ValuesTheGameCannotReadAreErrors) {
    // The number rows cover trailing text, no digits at all, and twenty nines, which is past the
    // int64 maximum of 9223372036854775807. An object with two type keys is refused rather than
    // one of them being picked.
    const char* cases[] = {
        R"({"integerValue":"12x"})",  R"({"integerValue":""})",     R"({"integerValue":"99999999999999999999"})",
        R"({"booleanValue":"true"})", R"({"stringValue":3})",       R"({"mapValue":{"fields":{}}})",
        R"({})",                      R"("plain")",                 R"({"stringValue":"a","booleanValue":true})",
        R"({"doubleValue":"lots"})",
    };
    for (const char* c : cases) EXPECT_FALSE(FirestoreValue::Decode(nlohmann::json::parse(c)).ok()) << c;
}

TEST(FirestoreValueTest, DocumentErrorsNameTheField) {
    auto bad = FirestoreValue::DecodeDocument(nlohmann::json::parse(R"({"fields":{"coin":{"integerValue":"x"}}})"));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().text.find("coin"), std::string::npos);
    // A document with no fields at all is an empty one.
    auto empty = FirestoreValue::DecodeDocument(nlohmann::json::parse(R"({"name":"projects/p/databases/(default)/documents/a/b"})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST(FirestoreValueTest, TextFormIsWhatANumberReadsBackFrom) {
    EXPECT_EQ(FirestoreValue::Text(FieldValue{std::int64_t{2}}), "2");
    EXPECT_EQ(FirestoreValue::Text(FieldValue{1.5}), "1.5");
    // 0.1 has no exact binary form; the text must be the short one, not a long expansion of the
    // stored value.
    EXPECT_EQ(FirestoreValue::Text(FieldValue{0.1}), "0.1");
    EXPECT_EQ(FirestoreValue::Text(FieldValue{std::string("1.4")}), "1.4");
    EXPECT_EQ(FirestoreValue::Text(FieldValue{false}), "false");
}

}  // namespace
}  // namespace platform::cloud
