#pragma once
// The framebuffer the backend draws each frame into (colour and depth), copied to the window
// afterwards. Keeping the frame in a buffer of our own means the last frame can be read back at
// any time (screenshots, tests) and that drawing works the same with or without a visible window.
// Owns the framebuffer and its two render buffers.
#include <GL/glcorearb.h>

#include "engine/render/Texture2D.h"

namespace engine {

class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // (Re)allocates for the size when it changed. False when the driver refuses the buffer.
    bool Resize(int width, int height);
    void Bind() const;
    // Copies the frame to the window's framebuffer (which must be the same size or larger).
    void BlitToWindow() const;
    // The frame's pixels, bottom row first, with alpha forced opaque.
    Texture2D Read() const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();

    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
