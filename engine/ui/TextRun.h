#pragma once
// A stretch of label text with one style, as the rich-text parser produces it and the line
// layout consumes it.
#include <string>

#include "engine/math/Color.h"

namespace engine {

struct TextRun {
    std::u32string text;
    bool bold = false;
    bool italic = false;
    float size = 14.0f;
    Color color = Color::white;
    // Index of the run's first character in the visible text (tags removed).
    int firstChar = 0;
};

}  // namespace engine
