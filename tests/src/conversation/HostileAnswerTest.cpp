// What a hostile service or a damaged store can hand the readers of answers and of the chat
// history: nesting hundreds of thousands deep, and a second document behind a NUL byte. Each
// reader refuses with one reason and no recursion over the input (the deep cases would overflow
// the stack of a reader that copied or walked the tree recursively).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/conversation/AzureResultImage.h"
#include "src/conversation/ChatHistoryJson.h"
#include "src/conversation/TextResult.h"

namespace {

using namespace std::string_literals;

std::string Deep(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

using Reader = std::function<bool(const std::string&, std::string*)>;

// A reader of outside text as the table below calls it: whether it took the text, and why not.
template <class Read>
Reader Taking(Read read) {
    return [read](const std::string& text, std::string* error) {
        const auto result = read(text);
        if (!result && error) *error = result.error().text;
        return result.ok();
    };
}

struct ReaderCase {
    const char* name;
    Reader read;
    std::string good;  // a text the reader takes
    std::string deep;  // the same with a member nested 300000 deep
};

std::vector<ReaderCase> Readers() {
    return {
        {"completion",
         Taking([](const std::string& t) { return Scripts::NPC::TextResult::Parse(t); }),
         R"({"choices":[{"text":" Hi","logprobs":)" + Deep(500) + "}]}",
         R"({"choices":[{"text":" Hi","logprobs":)" + Deep(300000) + "}]}"},
        {"picture status",
         Taking([](const std::string& t) { return Scripts::NPC::AzureResultImage::Parse(t); }),
         R"({"status":"Running","extra":)" + Deep(500) + "}", R"({"status":"Running","extra":)" + Deep(300000) + "}"},
        {"chat history",
         Taking([](const std::string& t) { return Varnel::ChatHistoryJson::Read(t); }),
         R"({"Nova":[{"text":"hi","extra":)" + Deep(500) + "}]}", R"({"Nova":[{"text":"hi","extra":)" + Deep(300000) + "}]}"},
    };
}

TEST(HostileAnswerTest, DeepNestingAndWhatFollowsANulByteAreRefusedWithOneReason) {
    for (const ReaderCase& r : Readers()) {
        std::string error;
        EXPECT_TRUE(r.read(r.good, &error)) << r.name << ": " << error;

        error.clear();
        EXPECT_FALSE(r.read(r.deep, &error)) << r.name;
        EXPECT_NE(error.find("nests deeper than 512 levels"), std::string::npos) << r.name << ": " << error;

        // The reader stops at the end of the document: a NUL and a second document are refused.
        error.clear();
        EXPECT_FALSE(r.read(r.good + "\0"s + r.good, &error)) << r.name;
        EXPECT_NE(error.find("holds a NUL byte"), std::string::npos) << r.name << ": " << error;
        error.clear();
        EXPECT_FALSE(r.read(r.good + "\0"s, &error)) << r.name;
        EXPECT_FALSE(error.empty()) << r.name;
    }
}

}  // namespace
