#pragma once
// The framebuffer the backend draws each frame into (colour and depth), copied to the window
// afterwards. Keeping the frame in a buffer of our own means the last frame can be read back at
// any time (screenshots, tests) and that drawing works the same with or without a visible window.
// Where the driver offers multisampling the frame is drawn with several samples a pixel (smooth
// edges) and resolved into a plain buffer once drawn, which is what the window and screenshots
// get. Owns the framebuffers and their render buffers.
#include <GL/glcorearb.h>

#include "engine/render/Texture2D.h"

namespace engine {

class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // Samples a pixel asked for; the driver's maximum when it offers fewer, 1 for none.
    explicit GlFrameTarget(int samples) : wantedSamples_(samples) {}

    // (Re)allocates for the size when it changed. False when the driver refuses the buffer.
    bool Resize(int width, int height);
    // Whether a frame of this size can be had here (the size within the driver's limits, and its
    // formats and samples complete as a framebuffer), without allocating one of that size.
    bool Usable(int width, int height) const;
    void Bind() const;
    // Turns the samples of the frame just drawn into its pixels; call once drawing is done.
    void Resolve() const;
    // Once allocated, the samples it has; before, the samples it will ask for.
    int samples() const { return framebuffer_ ? samples_ : PlannedSamples(); }
    // Copies the frame to the window's framebuffer (which must be the same size or larger).
    void BlitToWindow() const;
    // For a frame that is one colour all over, in place of drawing and Resolve: the frame that
    // is read (the plain one) is cleared to it. A clear needs no shader, where a copy costs a
    // software driver a compilation the first time.
    void ResolveAsClear(float r, float g, float b) const;
    // The frame's pixels, bottom row first, with alpha forced opaque.
    Texture2D Read() const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Release();
    int PlannedSamples() const;

    bool Allocate(int width, int height, int samples);

    int wantedSamples_ = 1;
    int samples_ = 1;
    GLuint framebuffer_ = 0;  // drawn into
    GLuint color_ = 0;
    GLuint depth_ = 0;
    GLuint resolved_ = 0;  // with multisampling: the plain frame read by the window and screenshots
    GLuint resolvedColor_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
