#pragma once
// The label markup: <b>, <i>, <size=N>, <color=#RRGGBB|#RRGGBBAA|name> and their closing tags.
// Tags nest; an unclosed tag runs to the end of the text; a tag that is unknown or malformed,
// or a closing tag with nothing open, is kept as literal text so the player still sees it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/TextRun.h"

namespace engine {

class RichText {
public:
    struct Style {
        bool bold = false;
        bool italic = false;
        float size = 14.0f;
        Color color = Color::white;
    };

    // Splits the text into runs of one style each. With richText false the whole text is one
    // run in the base style, tags and all. Empty runs are not produced.
    static std::vector<TextRun> Parse(std::string_view text, const Style& base, bool richText = true);
    // The text the player sees: the same parse with the tags removed, as UTF-8.
    static std::string StripTags(std::string_view text);
};

}  // namespace engine
