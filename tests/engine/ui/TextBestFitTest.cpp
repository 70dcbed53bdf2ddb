#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using TextBestFitTest = testing::UiTest;

struct FitCase {
    int words;        // "word " repeated
    bool bestFit;
    bool shrinks;     // laid out below fontSize
    bool truncated;   // characters cut at the bottom
};

TEST_F(TextBestFitTest, ALongTextShrinksToTheLargestSizeThatFitsAndNoFurther) {
    const FitCase cases[] = {
        {3, true, false, false},     // fits at its own size
        {60, true, true, false},     // fits once smaller
        {60, false, false, true},    // without best fit it is cut
        {2000, true, true, true},    // too long even at the smallest size: cut there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.words) + (c.bestFit ? " words, best fit" : " words"));
        RectTransform* rect = MakeRect("Label", canvasRect()->transform(), {400, 200});
        auto* label = rect->gameObject()->AddComponent<Text>();
        label->fontSize = 40;
        label->bestFit = c.bestFit;
        label->bestFitMinSize = 12;
        for (int i = 0; i < c.words; ++i) label->text += "word ";
        const TextLayoutResult& laid = label->layout();
        ASSERT_FALSE(laid.glyphs.empty());
        const float size = laid.glyphs.front().size;
        EXPECT_EQ(size < 40.0f, c.shrinks) << size;
        EXPECT_EQ(laid.truncatedChars > 0, c.truncated);
        if (c.shrinks && !c.truncated) {
            EXPECT_LE(laid.height, 200.0f);
            // One size larger would not have fitted.
            label->fontSize = static_cast<int>(size) + 1;
            label->bestFit = false;
            EXPECT_GT(label->layout().height, 200.0f);
        }
        if (c.truncated && c.bestFit) {
            EXPECT_EQ(size, 12.0f) << "cut only at the smallest size";
        }
        Destroy(rect->gameObject());
    }
}

}  // namespace
}  // namespace engine
