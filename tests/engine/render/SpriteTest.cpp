/*
 * Checks that a sprite's rectangle and border are cut to fit and that its texture coordinates
 * follow the cut rectangle.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"

namespace {

TEST(SpriteTest, RectAndBorderStayInsideTheTexture) {
    auto texture = std::make_shared<engine::Texture2D>(64, 32);
    // In x, 48..80 is cut at 64 and in y, -8..16 at 0, which leaves 16 by 16. The border value 40
    // is then limited to that width of 16. The texture coordinates are 48/64, 0, 16/64 and 16/32.
    auto sprite = engine::Sprite::Create(texture, engine::Rect(48, -8, 32, 24), {0.5f, 0.5f}, 100,
                                         engine::Vector4(4, 4, 40, 4));
    EXPECT_EQ(sprite->rect(), engine::Rect(48, 0, 16, 16));
    EXPECT_EQ(sprite->border(), engine::Vector4(4, 4, 16, 4));
    EXPECT_TRUE(sprite->HasBorder());
    EXPECT_EQ(sprite->uvRect(), engine::Rect(0.75f, 0, 0.25f, 0.5f));

    auto whole = engine::Sprite::Create(texture);
    EXPECT_EQ(whole->rect(), engine::Rect(0, 0, 64, 32));
    EXPECT_FALSE(whole->HasBorder());
}

}  // namespace
