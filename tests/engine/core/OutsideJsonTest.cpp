/*
 * Checks which texts OutsideJson::Parse refuses, with which message and error kind, and that an
 * accepted text comes back as an ordinary JSON tree. Nested builds the deep texts for both tests,
 * so the bound of 512 levels is tried at the bound and past it. The first test sends a table of
 * texts through one loop, and the second reads values back and round-trips a tree at the bound.
 */
#include "engine/core/OutsideJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::OutsideJson;

// Puts inner between depth copies of open and depth copies of close: Nested(2) gives [[1]], and
// with an object opener and closer it gives {"a":{"a":1}}.
std::string Nested(int depth, const char* open = "[", const char* close = "]", const char* inner = "1") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(OutsideJsonTest, RefusesNulBytesAndNestingPastTheBoundWhateverTheParserWouldSay) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // empty when the text is taken
    };
    // The s suffix on the NUL rows keeps the bytes after \0, which a plain literal would lose when
    // converted to std::string. The 600 unclosed brackets must be reported as too deep, not as bad
    // syntax, so depth is judged first.
    const Case cases[] = {
        {"flat object", R"({"a":[1,2,{"b":null}]})", ""},
        {"512 arrays", Nested(512), ""},
        {"513 arrays", Nested(513), "nests deeper than 512 levels"},
        {"300000 arrays", Nested(300000), "nests deeper than 512 levels"},
        {"300000 objects", Nested(300000, "{\"a\":", "}"), "nests deeper than 512 levels"},
        {"brackets in a string do not count", "[\"" + std::string(100000, '[') + "\"]", ""},
        {"an escaped quote keeps the string open", "[\"\\\"" + std::string(1000, '{') + "\"]", ""},
        {"unclosed deep text", std::string(600, '['), "nests deeper than 512 levels"},
        {"closers do not go below zero", "]]]" + Nested(512), "is not JSON"},
        {"NUL after the document", "{\"a\":1}\0{\"b\":2}"s, "holds a NUL byte"},
        {"NUL inside a string", "[\"a\0b\"]"s, "holds a NUL byte"},
        {"NUL after a backslash", "[\"a\\\0\"]"s, "holds a NUL byte"},
        {"text after the document", R"({"a":1} {"b":2})", "is not JSON"},
        {"not JSON", "<html>", "is not JSON"},
        {"empty", "", "is not JSON"},
    };
    for (const Case& c : cases) {
        const auto value = OutsideJson::Parse(c.text);
        EXPECT_EQ(value.ok(), std::string(c.error).empty()) << c.name;
        // error() is read only after a failed parse; a success compares as an empty string with
        // the row's empty error.
        EXPECT_EQ(value.ok() ? std::string() : value.error().text, c.error) << c.name;
        if (!value.ok()) {
            EXPECT_EQ(value.error().kind, engine::ErrorKind::Invalid) << c.name;
        }
    }
}

TEST(OutsideJsonTest, WhatItTakesIsTheParsersValue) {
    const auto value = OutsideJson::Parse(R"( {"a":[1,"}"],"b":{"c":true}} )");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"][1], "}");
    EXPECT_TRUE((*value)["b"]["c"].get<bool>());
    // A tree at the bound can be copied and printed: nothing deeper ever reaches the game.
    const auto deep = OutsideJson::Parse(Nested(512, "{\"a\":", "}"));
    ASSERT_TRUE(deep);
    const nlohmann::json copy = *deep;
    // dump() without arguments writes no whitespace, so the copy can be compared with the
    // generated text byte for byte.
    EXPECT_EQ(copy.dump(), Nested(512, "{\"a\":", "}"));
}

}  // namespace
