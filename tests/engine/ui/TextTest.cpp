/*
 * Tests the text pipeline from bytes to pixels: UTF-8 decoding, rich text parsing into styled
 * runs, font lookup with fallback, line layout and glyph atlas storage. Layout tests pass parsed
 * runs and a font to TextLayout, then inspect the resulting lines and glyphs. Expected widths come
 * either from FreeType directly or from the engine's own measurement of a single word. The
 * fallback search list is shared through FontFallback::Get(), so the test that changes it also has
 * to reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Utf8.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFallback.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// The tests that name a font file need the DejaVu fonts installed in this directory.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Advances read straight from FreeType, independent of the engine's own font code.
float FreeTypeAdvanceSum(const std::string& file, const std::u32string& text, int pixelSize) {
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    float sum = 0.0f;
    for (char32_t c : text) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
        // linearHoriAdvance is the unhinted advance in 16.16 fixed point, so a raw 1310720 is 20
        // pixels. No kerning is added between the characters.
        sum += face->glyph->linearHoriAdvance / 65536.0f;
    }
    // The face goes first because FT_Done_FreeType also destroys the faces the library still
    // holds.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return sum;
}

TEST(Utf8Test, DecodesAndCountsCharactersNotBytes) {
    // The characters take 1, 2, 2, 3 and 4 bytes, so 12 bytes count as 5 characters. The fourth
    // character, index 3, starts at byte 1 + 2 + 2 = 5.
    const std::string text = "a\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a é Ж 中 😀
    EXPECT_EQ(Utf8::Length(text), 5u);
    EXPECT_EQ(Utf8::Decode(text), (std::u32string{U'a', 0xE9, 0x416, 0x4E2D, 0x1F600}));
    EXPECT_EQ(Utf8::Encode(Utf8::Decode(text)), text);
    EXPECT_EQ(Utf8::ByteOffset(text, 3), 5u);
    // Truncated, stray continuation and overlong bytes each become one replacement character.
    EXPECT_EQ(Utf8::Decode("\xE4\xB8"), (std::u32string{Utf8::Replacement, Utf8::Replacement}));
    // Decoding resumes right after the bad byte, so the x is kept.
    EXPECT_EQ(Utf8::Decode("\x80x"), (std::u32string{Utf8::Replacement, U'x'}));
    // C0 AF is an overlong form of the slash. It must not decode to one, and each of its two bytes
    // is replaced separately.
    EXPECT_EQ(Utf8::Decode("\xC0\xAF"), (std::u32string{Utf8::Replacement, Utf8::Replacement}));
}

TEST(RichTextTest, ParsesNestedTagsIntoRuns) {
    RichText::Style base;
    base.size = 20;
    auto runs = RichText::Parse("a<b>b<size=30>c</size></b><color=#FF000080>d</color><i>e</i>", base);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, U"a");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].size, 20.0f);
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].size, 30.0f);
    // The last two hex digits are alpha: 80 is 128, hence 128 / 255.
    EXPECT_EQ(runs[3].color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_FALSE(runs[3].bold);
    EXPECT_TRUE(runs[4].italic);
    // firstChar counts visible characters and not markup: a, b, c and d come before e, so it is 4.
    EXPECT_EQ(runs[4].firstChar, 4);
}

TEST(RichTextTest, UnclosedTagRunsToTheEnd) {
    auto runs = RichText::Parse("x <b>bold <color=red>and red", RichText::Style{});
    // The runs are "x ", "bold " and "and red". Without closing tags, the inner colour is added to
    // the bold style, and both last to the end of the input.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, U"bold ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, U"and red");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].color, Color::red);
}

TEST(RichTextTest, UnknownOrMalformedTagsStayAsText) {
    struct Case {
        const char* input;
        const char* visible;
    };
    // A tag that is not understood is kept literally, including its brackets. In "<<b>x" just the
    // first bracket stays, because the valid tag after it is still recognised. Quoted colour names
    // and upper-case tag names are accepted.
    const Case cases[] = {
        {"<u>x</u>", "<u>x</u>"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=>x", "<size=>x"},
        {"<color=#GGHHII>x", "<color=#GGHHII>x"},
        {"</b>x", "</b>x"},
        {"a < b and c > d", "a < b and c > d"},
        {"<b", "<b"},
        {"<<b>x", "<x"},
        {"<color=\"blue\">x</color>", "x"},
        {"<B>x</B>", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(RichText::StripTags(c.input), c.visible) << c.input;
    // With the last argument false the markup is not interpreted, so the whole input becomes one
    // run.
    auto plain = RichText::Parse("<b>x</b>", RichText::Style{}, false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, U"<b>x</b>");
}

TEST(FontTest, BoldSizedRunMeasuresAsSumOfBoldAdvances) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    RichText::Style base;
    base.size = 16;
    auto runs = RichText::Parse("<b><size=40>Wave AV</size></b>", base);
    ASSERT_EQ(runs.size(), 1u);
    // The inner size tag overrides the base size of 16, so the reference is measured at 40.
    const float expected = FreeTypeAdvanceSum(kDejaVu + "DejaVuSans-Bold.ttf", U"Wave AV", 40);
    EXPECT_NEAR(TextLayout::MeasureWidth(runs, *font), expected, 0.01f);
    // The regular face is measurably narrower, so the bold face really was used.
    const float regular = FreeTypeAdvanceSum(kDejaVu + "DejaVuSans.ttf", U"Wave AV", 40);
    EXPECT_GT(expected - regular, 5.0f);
}

TEST(FontTest, NonLatinScriptsMeasureWithoutMissingGlyphs) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    auto runs = RichText::Parse("Привет, Γειά σου", RichText::Style{});
    TextLayoutSettings settings;
    settings.wrap = false;
    auto layout = TextLayout::Build(runs, *font, settings);
    EXPECT_EQ(layout.missingGlyphs, 0);
    // Spaces produce glyph entries too: 7 for the first word with its comma, 4 and 3 for the Greek
    // words, and 2 spaces make 16.
    EXPECT_EQ(layout.glyphs.size(), 16u);
    for (const auto& g : layout.glyphs) {
        EXPECT_TRUE(g.face);
        if (g.codePoint != U' ') {
            EXPECT_GT(g.advance, 0.0f);
        }
    }
}

TEST(FontTest, CharacterNoFontHasIsABoxNotADrop) {
    // Only the mono face is searched, and it has no CJK, so the character must become a box.
    struct RestoreFallbacks {
        // Runs on each way out of the test, including the early return of a failed ASSERT, so
        // later tests do not inherit the restricted search list.
        ~RestoreFallbacks() { FontFallback::Get().ResetSearchList(); }
    } restore;
    FontFallback::Get().SetSearchList({kDejaVu + "DejaVuSansMono.ttf"}, FontFallback::SystemFonts::Skip);
    auto font = Font::Load(kDejaVu + "DejaVuSans.ttf");
    ASSERT_TRUE(font);
    // The literal is split before b because b is a hex digit and would otherwise be read as part
    // of the \xAD escape.
    auto layout = TextLayout::Build(RichText::Parse("a\xE4\xB8\xAD" "b", RichText::Style{}), *font, {});
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_TRUE(layout.glyphs[1].missing);
    EXPECT_EQ(layout.missingGlyphs, 1);
    EXPECT_FLOAT_EQ(layout.glyphs[1].advance, Font::MissingGlyphAdvance(14));
    GlyphAtlas atlas(64, 64);
    // A null face with glyph index 0 requests the box drawn in place of a missing character.
    const AtlasGlyph& box = atlas.Get(nullptr, 0, 14);
    EXPECT_TRUE(box.valid);
    EXPECT_GT(box.width * box.height, 0);
}

TEST(FontTest, FallsBackToAnotherFontForMissingScripts) {
    // DejaVu Math has no Cyrillic; the fallback chain finds it in DejaVu Sans.
    auto font = Font::Load(kDejaVu + "DejaVuMathTeXGyre.ttf");
    ASSERT_TRUE(font);
    // Guards the premise: if this face had the letter, the lookup below would succeed without any
    // fallback.
    ASSERT_FALSE(font->Face(FontStyle::Normal)->HasGlyph(U'Ж'));
    ResolvedGlyph g = font->Resolve(U'Ж', FontStyle::Normal, 20);
    EXPECT_FALSE(g.missing);
    ASSERT_TRUE(g.face);
    EXPECT_NE(g.face, font->Face(FontStyle::Normal));
    EXPECT_TRUE(g.face->HasGlyph(U'Ж'));
}

TEST(TextLayoutTest, WrapsAtSpacesAndAligns) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    RichText::Style base;
    base.size = 20;
    const float word = TextLayout::MeasureWidth(RichText::Parse("word", base), *font);
    TextLayoutSettings settings;
    settings.width = word * 2.5f;  // room for "word word" but not three words
    settings.height = 200;
    settings.alignment = TextAnchor::LowerRight;
    auto layout = TextLayout::Build(RichText::Parse("word word word", base), *font, settings);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Both words and both spaces make 4 + 1 + 4 + 1 = 10 glyphs, so the space at the break belongs
    // to the line it ends.
    EXPECT_EQ(layout.lines[0].glyphCount, 10);  // "word word " keeps its space
    EXPECT_NEAR(layout.lines[1].width, word, 0.01f);
    // LowerRight makes the last line end exactly at the right and bottom edges of the layout box.
    EXPECT_NEAR(layout.lines[1].x + layout.lines[1].width, settings.width, 0.01f);
    EXPECT_NEAR(layout.lines[1].top + layout.lines[1].height, settings.height, 0.01f);
    EXPECT_NEAR(layout.height, 2 * font->LineHeight(20), 0.01f);

    // A word longer than the width breaks between characters rather than overflowing.
    settings.width = word * 0.6f;
    auto broken = TextLayout::Build(RichText::Parse("word", base), *font, settings);
    EXPECT_GE(broken.lines.size(), 2u);
    for (const auto& line : broken.lines) EXPECT_LE(line.width, settings.width + 0.01f);
}

TEST(TextLayoutTest, LineHeightFollowsLargestSizeAndTruncates) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    RichText::Style base;
    base.size = 10;
    TextLayoutSettings settings;
    // Leaves half of the height that the size 10 second line needs, so that line is dropped whole.
    settings.height = font->LineHeight(40) + font->LineHeight(10) * 0.5f;
    settings.truncate = true;
    settings.wrap = false;
    auto layout = TextLayout::Build(RichText::Parse("a<size=40>B</size>\nc", base), *font, settings);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].height, font->LineHeight(40), 0.01f);
    // Just the c is counted as cut, not the line break before it.
    EXPECT_EQ(layout.truncatedChars, 1);
}

TEST(GlyphAtlasTest, GrowsWithoutMovingPlacedGlyphs) {
    auto font = Font::Default();
    ASSERT_TRUE(font);
    GlyphAtlas atlas(64, 64, 1024);
    const FontFace* face = font->Face(FontStyle::Normal);
    // Kept as a copy, so the placement from before the growth can be compared with the later one.
    AtlasGlyph first = atlas.Get(face, face->GlyphIndex(U'W'), 24);
    ASSERT_TRUE(first.valid);
    // Copies the alpha byte of each pixel in the glyph, four bytes per pixel. The atlas width and
    // pixels are read anew on each call, so the same lambda works before and after the atlas
    // grows.
    auto glyphPixels = [&](const AtlasGlyph& g) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) out.push_back(atlas.pixels()[((g.y + y) * atlas.width() + g.x + x) * 4 + 3]);
        return out;
    };
    const std::vector<std::uint8_t> before = glyphPixels(first);
    // The alphabet at size 24 does not fit in 64 x 64, which forces the growth. W is requested
    // again on the way and must keep its place.
    for (char32_t c = U'A'; c <= U'Z'; ++c) atlas.Get(face, face->GlyphIndex(c), 24);
    EXPECT_GT(atlas.height(), 64);
    AtlasGlyph again = atlas.Get(face, face->GlyphIndex(U'W'), 24);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    EXPECT_EQ(glyphPixels(again), before);
    // Coverage landed in alpha.
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](std::uint8_t a) { return a > 128; }));
}

}  // namespace
}  // namespace engine
