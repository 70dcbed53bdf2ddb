#include "engine/backend/sdl/GlFrameTarget.h"

#include <algorithm>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/core/Log.h"

namespace engine {

GlFrameTarget::~GlFrameTarget() { Release(); }

void GlFrameTarget::Release() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (color_) gl::DeleteRenderbuffers(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool GlFrameTarget::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (framebuffer_ && width == width_ && height == height_) return true;
    Release();
    gl::GenFramebuffers(1, &framebuffer_);
    gl::GenRenderbuffers(1, &color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("the frame buffer of " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not usable (status " + std::to_string(status) + ")");
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlFrameTarget::Bind() const { gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void GlFrameTarget::BlitToWindow() const {
    if (!framebuffer_) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

Texture2D GlFrameTarget::Read() const {
    Texture2D image(width_, height_);
    if (!framebuffer_) return image;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::ReadBuffer(GL_COLOR_ATTACHMENT0);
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
