/*
 * Checks how a finished drawing gets into a render texture. Store() copies the pixels into one
 * lasting texture, so those who hold it see the new picture, and raises its version and the draw
 * count. A drawing of the wrong size is refused and changes neither.
 */
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::RenderTexture;
using engine::Texture2D;

TEST(RenderTextureTest, ADrawingReplacesThePixelsOfTheSameTextureUnderANewVersion) {
    RenderTexture target(2, 2);
    // Named after construction, yet the texture must carry the name once a drawing is stored.
    target.name = "room";
    const auto texture = target.texture();
    ASSERT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->GetPixel(1, 1), Color(0, 0, 0, 0)) << "clear before the first drawing";

    Texture2D drawing(2, 2);
    drawing.SetPixel(1, 0, Color::red);
    const auto before = texture->version();
    ASSERT_TRUE(target.Store(drawing));
    EXPECT_EQ(target.texture(), texture) << "sprites made from the texture keep showing it";
    EXPECT_GT(texture->version(), before) << "the GPU copy must be sent again";
    EXPECT_EQ(texture->GetPixel(1, 0), Color::red);
    EXPECT_EQ(texture->name, "room");
    EXPECT_EQ(target.drawCount(), 1);
}

TEST(RenderTextureTest, ADrawingOfAnotherSizeIsRefused) {
    RenderTexture target(4, 4);
    const auto version = target.texture()->version();
    // The sizes miss 4 by 4 in height alone, in width alone and in both, so a check of one side
    // would not pass.
    for (const auto& size : {std::pair{4, 3}, std::pair{3, 4}, std::pair{0, 0}}) {
        Texture2D drawing(size.first, size.second);
        EXPECT_FALSE(target.Store(drawing)) << size.first << "x" << size.second;
    }
    EXPECT_EQ(target.texture()->version(), version);
    EXPECT_EQ(target.drawCount(), 0);
}

TEST(RenderTextureTest, SizesBelowOneCountAsOne) {
    const RenderTexture target(0, -3);
    EXPECT_EQ(target.width(), 1);
    EXPECT_EQ(target.height(), 1);
    EXPECT_EQ(target.texture()->width(), 1);
}

}  // namespace
