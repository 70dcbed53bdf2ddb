/*
 * Checks how a character's memory is condensed, and how it is kept in the settings store. The
 * MemoryFold tests work on plain text: cleaning a summary, taking it out of a model's answer,
 * building the request for it and choosing how many queued lines go along. The CharacterMemory
 * tests save, load, rename and forget entries in a store inside a temporary folder, including
 * entries that cannot be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/conversation/CharacterMemory.h"
#include "src/conversation/MemoryFold.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace Scripts::NPC {
namespace {

// Counts UTF-8 characters by skipping continuation bytes, the ones whose top bits are 10. The
// bytes E2 99 A5 count as one, since only E2 is not a continuation byte.
size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

TEST(MemoryFoldTest, CleanKeepsOneLineOfAtMostTheLimit) {
    const std::string sentence = "Sam has a cat called Biscuit. ";  // 30 characters
    std::string sentences;
    while (sentences.size() < 700) sentences += sentence;
    std::string words;
    while (words.size() < 700) words += "biscuit ";
    // Three letters are replaced by one three-byte character, so the string stays 700 bytes long
    // but has 698 characters.
    const std::string hearts = std::string(700, 'x').replace(0, 3, "\xE2\x99\xA5");  // one character of three bytes

    struct Case {
        std::string text;
        std::string expected;
    };
    // The limit is 600 characters. Twenty sentences of 30 and 75 words of 8 both fill it exactly,
    // and the expected texts are one shorter because the space at the end is dropped. Letters
    // without any space are cut at 600.
    const Case cases[] = {
        {"  Sam\n\nlikes\t tea.  ", "Sam likes tea."},
        {"\xE3\x80\x80Nova\xC2\xA0paints\xE2\x80\xA8", "Nova paints"},  // Unicode spaces are spaces
        {"", ""},
        {std::string(600, 'a'), std::string(600, 'a')},
        // Too long: after the last whole sentence, else the last whole word, else at the limit.
        {sentences, sentences.substr(0, 20 * 30 - 1)},
        {words, words.substr(0, 75 * 8 - 1)},
        {std::string(700, 'a'), std::string(600, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(MemoryFold::Clean(c.text), c.expected) << c.text.substr(0, 40);
    // The result has 600 characters in 602 bytes; a limit counted in bytes would stop two
    // characters early.
    EXPECT_EQ(Characters(MemoryFold::Clean(hearts)), MemoryFold::kMaxChars) << "counted in characters, not bytes";
    EXPECT_EQ(MemoryFold::Clean(hearts).substr(0, 3), "\xE2\x99\xA5");
}

TEST(MemoryFoldTest, TheAnswerIsWhatTheModelKeptWithoutLabelsOrDialogue) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {" Sam has a cat called Biscuit.", "Sam has a cat called Biscuit."},
        {"What Nova remembers now: Sam likes tea.", "Sam likes tea."},
        {"Sam likes tea.\nNova promised to paint the sea.\nPlayer: and then?", "Sam likes tea. Nova promised to paint the sea."},
        {"Sam likes tea.\n  Nova: Tea is lovely!", "Sam likes tea."},
        {"Sam likes tea.\nAI: sure", "Sam likes tea."},
        {"Nova: Sam likes tea.", "Sam likes tea."},
        {"Player: I am Sam.\nNova: Hi Sam!", "I am Sam."},
        {"Human: hello", "hello"},
        {"Player:", ""},
        {"   \n ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MemoryFold::Answer("Nova", c.text), c.expected) << c.text;
}

TEST(MemoryFoldTest, TheFoldCarriesTheMemorySoFarAndTheLinesByWhoSaidThem) {
    // The break inside the first line has to come out as a space, so that one spoken line cannot
    // pass for two. The role Human is written as Player, and AI as the character's name.
    const std::vector<Chat> lines = {{"Human", "I am Sam.\nHi!"}, {"AI", "Hello Sam."}};
    EXPECT_EQ(MemoryFold::Prompt("Nova", "", lines),
              std::string(MemoryFold::kInstruction) +
                  "\n\nThe character is Nova.\nWhat Nova remembers so far: nothing yet\n\nWhat was said:\nPlayer: I am Sam. "
                  "Hi!\nNova: Hello Sam.\n\nWhat Nova remembers now:");
    // The same content as two chat messages: the instruction goes to the system role, and the user
    // message ends with a request instead of an open label to be continued.
    const auto turns = MemoryFold::Turns("Nova", "Sam likes tea.", lines);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].role, "system");
    EXPECT_NE(turns[0].content.find(MemoryFold::kInstruction), std::string::npos);
    EXPECT_EQ(turns[1].role, "user");
    EXPECT_EQ(turns[1].content,
              "What Nova remembers so far: Sam likes tea.\n\nWhat was said:\nPlayer: I am Sam. Hi!\nNova: Hello Sam.\n\nWrite "
              "what Nova remembers now.");
    // A line is carried up to its cap.
    const std::string longLine(5000, 'a');
    // A run one byte longer than the cap can appear in the prompt only if the line was not cut.
    EXPECT_EQ(MemoryFold::Prompt("Nova", "", {{"Human", longLine}}).find(std::string(MemoryFold::kLineBytes + 1, 'a')),
              std::string::npos);

    // With an empty memory the description comes back unchanged, without a heading that has
    // nothing under it.
    EXPECT_EQ(MemoryFold::Describe("Nova paints.", "Nova", ""), "Nova paints.");
    EXPECT_EQ(MemoryFold::Describe("Nova paints.", "Nova", "Sam likes tea."), "Nova paints.\nWhat Nova remembers: Sam likes tea.");
}

// Batch returns how many lines to take from the front of the queue. Two lines of 90 fit into 200
// but three do not. A limit of 10 is too small even for one line, yet one is taken, so an overlong
// line cannot block the queue for good.
TEST(MemoryFoldTest, ABatchIsWhatFitsAndAlwaysOneLine) {
    const std::vector<Chat> queue = {{"Human", std::string(90, 'a')}, {"AI", std::string(90, 'b')}, {"Human", std::string(90, 'c')}};
    EXPECT_EQ(MemoryFold::Batch({}, 1000), 0u);
    EXPECT_EQ(MemoryFold::Batch(queue, 1000), 3u);
    EXPECT_EQ(MemoryFold::Batch(queue, 200), 2u);
    EXPECT_EQ(MemoryFold::Batch(queue, 10), 1u);
}

class CharacterMemoryTest : public testing::Test {
protected:
    // Declared before the store because members are destroyed in reverse order: the store is
    // closed before its folder goes.
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::Open(dir.Path()).ValueOr(nullptr);
};

TEST_F(CharacterMemoryTest, AMemoryIsKeptByNameRenamedAndForgotten) {
    // The quotes, the line break and the three-byte character have to survive being written and
    // read back unchanged.
    const CharacterMemory memory{"Sam \"likes\" tea.\n", {{"Human", "Hi"}, {"AI", "Hello \xE2\x99\xA5"}}};
    ASSERT_TRUE(memory.Save(*store, "Nova"));
    const CharacterMemory read = CharacterMemory::Load(*store, "Nova");
    EXPECT_EQ(read.text, memory.text);
    ASSERT_EQ(read.queue.size(), 2u);
    EXPECT_EQ(read.queue[1].role, "AI");
    EXPECT_EQ(read.queue[1].content, "Hello \xE2\x99\xA5");

    // Puts an old entry under the target name, so that the rename has to replace it and not merely
    // fill a free key.
    ASSERT_TRUE((CharacterMemory{"stale", {}}).Save(*store, "Nia"));
    ASSERT_TRUE(CharacterMemory::Rename(*store, "Nova", "Nia"));
    EXPECT_FALSE(store->HasKey(CharacterMemory::Key("Nova")));
    EXPECT_EQ(CharacterMemory::Load(*store, "Nia").text, memory.text);
    // A character without a memory renamed onto a name with a leftover one takes nothing of it.
    ASSERT_TRUE(CharacterMemory::Rename(*store, "Bea", "Nia"));
    EXPECT_FALSE(store->HasKey(CharacterMemory::Key("Nia")));

    // Saved once more because the rename above took the entry under this name away.
    ASSERT_TRUE(memory.Save(*store, "Nova"));
    ASSERT_TRUE(CharacterMemory::Forget(*store, "Nova"));
    EXPECT_TRUE(CharacterMemory::Load(*store, "Nova").empty());
    // An empty memory is no entry at all.
    ASSERT_TRUE(memory.Save(*store, "Bea"));
    // Saving over an existing entry shows that an empty memory removes it, not just that nothing
    // is written.
    ASSERT_TRUE(CharacterMemory{}.Save(*store, "Bea"));
    EXPECT_FALSE(store->HasKey(CharacterMemory::Key("Bea")));
}

TEST_F(CharacterMemoryTest, AnUnreadableEntryIsKeptAsideBeforeAnythingReplacesIt) {
    testing_support::LogCapture log;
    // In turn: no JSON at all, a list at the root, a text that is a number, a role that is a
    // number, a queue that is an object, and brackets nested 600 deep.
    const std::string entries[] = {"not json", "[1,2]", R"({"text":5})", R"({"queue":[{"role":1}]})", R"({"queue":{}})",
                                   std::string(600, '[') + std::string(600, ']')};
    int n = 0;
    for (const std::string& entry : entries) {
        const std::string name = "C" + std::to_string(n++);
        store->SetString(CharacterMemory::Key(name), entry);
        // Starts as false, so the true expected below must have been set by Load.
        bool readable = false;
        EXPECT_TRUE(CharacterMemory::Load(*store, name, &readable).empty()) << entry;
        EXPECT_TRUE(readable) << "copied aside, so the caller may write";
        // The copy lies under the entry's own key with a suffix and holds the same text, so a
        // later save under the plain key does not destroy it.
        EXPECT_EQ(store->GetString(CharacterMemory::Key(name) + ".unreadable"), entry);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the memory of 'C0' cannot be read"));
    // Unknown members are passed over.
    store->SetString(CharacterMemory::Key("D"), R"({"text":"ok","later":{"x":1}})");
    EXPECT_EQ(CharacterMemory::Load(*store, "D").text, "ok");
}

}  // namespace
}  // namespace Scripts::NPC
