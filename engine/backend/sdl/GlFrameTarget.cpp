/*
 * Builds an off-screen framebuffer, with a second plain one when multisampling, and copies
 * finished frames out of it. Resize has to succeed before there is anything to bind, and it falls
 * back to one sample when the planned count fails. A frame then goes through Bind, drawing and
 * Resolve, after which BlitToWindow and Read take the plain buffer if there is one. An id of 0
 * means not allocated throughout, and the copying methods return early on it.
 */
#include "engine/backend/sdl/GlFrameTarget.h"

#include <algorithm>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A framebuffer of one colour (and optionally a depth) render buffer with `samples` samples.
bool MakeFramebuffer(int width, int height, int samples, bool depth, GLuint& framebuffer, GLuint& color,
                     GLuint* depthBuffer) {
    gl::GenFramebuffers(1, &framebuffer);
    gl::GenRenderbuffers(1, &color);
    auto storage = [&](GLuint buffer, GLenum format) {
        gl::BindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples > 1)
            gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            gl::RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    storage(color, GL_RGBA8);
    if (depth) {
        gl::GenRenderbuffers(1, depthBuffer);
        storage(*depthBuffer, GL_DEPTH_COMPONENT24);
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depthBuffer);
    // Completeness is the only check made. On failure the new objects stay in the caller's ids, so
    // that Release can delete them.
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

GlFrameTarget::~GlFrameTarget() { Release(); }

void GlFrameTarget::Release() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    if (resolved_) gl::DeleteFramebuffers(1, &resolved_);
    if (resolvedColor_) gl::DeleteRenderbuffers(1, &resolvedColor_);
    // Zeroed ids make a second Release harmless, which Resize and the destructor rely on, and the
    // zero size goes with having no frame.
    framebuffer_ = color_ = depth_ = resolved_ = resolvedColor_ = 0;
    width_ = height_ = 0;
}

bool GlFrameTarget::Allocate(int width, int height, int samples) {
    if (!MakeFramebuffer(width, height, samples, true, framebuffer_, color_, &depth_)) return false;
    // The plain buffer gets no depth, since only colour is ever resolved or read. The size is
    // recorded only after both buffers are complete.
    if (samples > 1 && !MakeFramebuffer(width, height, 1, false, resolved_, resolvedColor_, nullptr)) return false;
    samples_ = samples;
    width_ = width;
    height_ = height;
    return true;
}

int GlFrameTarget::PlannedSamples() const {
    GLint offered = 1;
    gl::GetIntegerv(GL_MAX_SAMPLES, &offered);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. Asking for 8 where 4 are offered gives 4; asking for 0 gives 1.
    return std::clamp(wantedSamples_, 1, std::max(1, static_cast<int>(offered)));
}

bool GlFrameTarget::Usable(int width, int height) const {
    GLint largest = 0;
    gl::GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest) return false;
    // The probe goes through the same formats and sample fallback as a real frame, but at one
    // pixel, and frees its objects on return.
    GlFrameTarget probe(wantedSamples_);
    return probe.Resize(1, 1);
}

bool GlFrameTarget::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // A frame that fell back to one sample also returns here, so the higher count is tried again
    // only when the size changes.
    if (framebuffer_ && width == width_ && height == height_) return true;
    Release();
    const int samples = PlannedSamples();
    if (Allocate(width, height, samples)) return true;
    Release();
    // A driver may list more samples than it can give at this size; plain pixels still work.
    if (samples > 1 && Allocate(width, height, 1)) return true;
    LogError("the frame buffer of " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
    Release();
    return false;
}

void GlFrameTarget::Bind() const { gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void GlFrameTarget::Resolve() const {
    if (!resolved_) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    // A blit out of a multisampled buffer needs source and target rectangles of the same size, so
    // nothing is scaled here.
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameTarget::BlitToWindow() const {
    if (!framebuffer_) return;
    // With multisampling this shows the plain buffer, so Resolve or ResolveAsClear must have run
    // for the frame first.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, resolved_ ? resolved_ : framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlFrameTarget::ResolveAsClear(float r, float g, float b) const {
    const GLuint read = resolved_ ? resolved_ : framebuffer_;
    if (!read) return;  // not allocated yet: there is no frame to read
    gl::BindFramebuffer(GL_FRAMEBUFFER, read);
    gl::Viewport(0, 0, width_, height_);
    gl::ClearColor(r, g, b, 1.0f);
    // A clear ignores the viewport but obeys the scissor test, which must be off for the whole
    // frame to take the colour.
    gl::Clear(GL_COLOR_BUFFER_BIT);
    // Mesa's software driver can leave a clear that nothing is drawn after unfinished when the
    // buffer is read back (a screenshot then shows the frame before); a clear is quick to finish.
    gl::Finish();
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

Texture2D GlFrameTarget::Read() const {
    Texture2D image(width_, height_);
    if (!framebuffer_) return image;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, resolved_ ? resolved_ : framebuffer_);
    gl::ReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are written without padding, as the tightly packed image expects.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows come bottom first, which is Texture2D's own order.
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rawData().data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    auto pixels = image.rawData();
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    image.Apply();
    return image;
}

}  // namespace engine
