#pragma once
// Sprites the interface makes in code instead of loading: a rounded rectangle with its corners as
// the 9-slice border (for panels and buttons of any size) and a filled circle (for handles).
#include <memory>

#include "engine/render/Sprite.h"

namespace engine {

class UISprites {
public:
    // White, with antialiased corners of the given radius in pixels; border = radius on all sides.
    static std::shared_ptr<Sprite> RoundedRect(int radius);
    static std::shared_ptr<Sprite> Circle(int diameter);
};

}  // namespace engine
