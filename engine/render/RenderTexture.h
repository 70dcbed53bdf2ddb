#pragma once
// A picture a camera draws into instead of the screen (Camera::targetTexture, Camera::Render):
// its size, the samples a pixel it is drawn with, and the pixels of the last drawing. The pixels
// are read back into an ordinary texture, so a drawn picture is shown by interface images like
// any other texture, outlives the GPU objects it was drawn with and can be saved or checked.
// Owns that texture.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

class RenderTexture {
public:
    // Sizes below 1 count as 1.
    RenderTexture(int width, int height);

    std::string name;
    // Samples a pixel asked for (smooth edges); the renderer gives fewer where the driver has fewer.
    int antiAliasing = 4;

    int width() const { return width_; }
    int height() const { return height_; }

    // The last drawing, rows bottom to top; transparent black before the first. The same texture
    // object across drawings, so sprites made from it show each new one.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // How many drawings the texture has received.
    int drawCount() const { return drawCount_; }

    // Takes the pixels of a drawing (bottom row first, width x height RGBA8), as the renderer
    // read them back. False, with the texture left as it was, when the size does not match.
    bool Store(const Texture2D& drawing);

private:
    int width_;
    int height_;
    std::shared_ptr<Texture2D> texture_;
    int drawCount_ = 0;
};

}  // namespace engine
