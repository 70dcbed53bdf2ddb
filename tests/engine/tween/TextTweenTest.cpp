#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Reads the length of each character from its first byte and then requires every following byte to
// have the form 10xxxxxx. A character cut short at the end of the string fails, which is what a
// frame split in the wrong place would look like. Only byte patterns are judged, not which code
// points they spell.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The limits are tried from the highest down, so what falls through to 0 is a byte from
        // 0x80 to 0xBF, which can't start a character.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // The length is checked before the loop below, which would otherwise read past the end of
        // the string.
        if (length == 0 || i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

using TextTweenTest = testing_support::EngineTest;

// One, two, three and four byte characters.
const std::string kMixed = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ñ € 😀 z

TEST_F(TextTweenTest, TypesWholeCharactersOnly) {
    auto* label = GameObject::Create("label");
    std::string shown;
    std::vector<std::string> frames;
    int completed = 0;
    // There is no getter, so there is no earlier text to show and each frame is purely the typed
    // beginning of the new text.
    auto tween = Tweens::Text(
        label, nullptr,
        [&](const std::string& s) {
            shown = s;
            frames.push_back(s);
        },
        kMixed, 1);
    tween->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 1/64 is exact in binary, so 64 frames add up to exactly one second. The setter runs once a
    // frame, and index 31 is the frame at 32/64, half the duration.
    Step(64, 1.0f / 64);
    ASSERT_EQ(frames.size(), 64u);
    for (const std::string& frame : frames) {
        EXPECT_TRUE(IsValidUtf8(frame)) << frame;
        EXPECT_EQ(kMixed.compare(0, frame.size(), frame), 0) << frame;
    }
    EXPECT_EQ(frames[31], "a\xC3\xB1");  // half of five characters: two typed
    EXPECT_EQ(shown, kMixed);
    EXPECT_EQ(completed, 1);
}

// Progress times the character count, rounded down, gives how many characters are typed: 0.34 of
// "Hey" is 1.02, so one. The old text loses its own share from the front: at 0.5 "Loading, please
// wait" drops 10 of 20 characters and "lease wait" follows the "H". In the rich rows six
// characters are visible, so 0.4 types two, 0.6 three and 0.7 four.
TEST_F(TextTweenTest, ComposesFramesFromTheEarlierText) {
    struct Case {
        const char* from;
        const char* to;
        float p;
        bool rich;
        const char* expected;
    };
    const Case cases[] = {
        {"", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0.49f, false, ""},
        {"", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 0.5f, false, "\xF0\x9F\x98\x80"},
        {"....", "Hey", 0.0f, false, "...."},
        {"....", "Hey", 0.34f, false, "H..."},
        {"....", "Hey", 1.0f, false, "Hey"},
        {"Loading, please wait", "Hi", 0.5f, false, "Hlease wait"},
        {"x", "ab", 1.3f, false, "ab"},   // overshooting eases clamp
        {"x", "ab", -0.2f, false, "x"},
        // Tags never count as typed: closing tags follow what was typed, opening ones wait.
        {"", "<b>Hi</b> <color=#FF0000>you</color>", 0.4f, true, "<b>Hi</b>"},
        {"", "<b>Hi</b> <color=#FF0000>you</color>", 0.6f, true, "<b>Hi</b> "},
        {"", "<b>Hi</b> <color=#FF0000>you</color>", 0.7f, true, "<b>Hi</b> <color=#FF0000>y"},
        {"", "<b>Hi</b> <color=#FF0000>you</color>", 1.0f, true, "<b>Hi</b> <color=#FF0000>you</color>"},
        // Without rich text, or for unknown tags, angle brackets are plain characters.
        {"", "<b>Hi", 0.4f, false, "<b"},
        {"", "<x>Hi", 0.4f, true, "<x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextTween::Compose(c.from, c.to, c.p, c.rich), c.expected)
            << c.from << " -> " << c.to << " at " << c.p;
    }
}

TEST_F(TextTweenTest, MalformedBytesTypeOutOnePartAtATime) {
    // A lone continuation byte and a truncated sequence count as one character each (one
    // replacement mark on the label); an overlong form is no character, byte by byte. The bytes
    // themselves are typed out unchanged.
    struct Case {
        std::string to;
        float p;
        std::string expected;
    };
    const std::string broken = "\x80" "a\xE2\x82";  // three characters
    const std::vector<Case> cases = {
        {broken, 0.3f, ""},
        {broken, 0.34f, "\x80"},
        {broken, 0.67f, "\x80" "a"},
        {broken, 1.0f, broken},
        {"\xE4\xB8z", 0.5f, "\xE4\xB8"},
        {"\xC0\xAFz", 0.5f, "\xC0"},
        {"\xC0\xAFz", 0.67f, "\xC0\xAF"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextTween::Compose("", c.to, c.p, false), c.expected) << c.to << " at " << c.p;
}

}  // namespace
