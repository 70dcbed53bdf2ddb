/*
 * Turns a list of interface quads into four vertices each, uploads them as one stream and issues a
 * draw call for each run of neighbouring quads with equal texture and clip. Collect fills the
 * member list that DrawCollected passes to Draw, so it has to run first; Draw also accepts a list
 * from elsewhere. The index buffer holds the same pattern for every quad and is rewritten only
 * when a list outgrows it. Construction, drawing and destruction all need the GL context to be
 * current.
 */
#include "engine/backend/sdl/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

namespace {

// Maps pixels to clip space with the origin at the bottom left: on a 540 wide screen x = 0 gives
// -1, 270 gives 0 and 540 gives 1. The attribute locations 0, 2 and 5 must match those set up in
// the constructor.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 5) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Clamps before scaling, so 1.2 gives 255 instead of wrapping round; 0.5 gives 127.5, which rounds
// to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct Clip {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Clip&) const = default;
};

// Rounds the edges, not the width: xMin 10.4 and xMax 20.6 give x = 10 and w = 21 - 10 = 11. An
// inverted rectangle gets size 0, because glScissor rejects negative sizes. Unclipped quads keep
// all zeros and so compare equal to each other.
Clip ClipOf(const UIQuad& quad) {
    Clip clip;
    if (!quad.clipped) return clip;
    clip.on = true;
    const Rect& r = quad.clipRect;
    // Whole pixels that the rectangle covers at least half of, as the rasteriser would.
    clip.x = static_cast<int>(std::lround(r.xMin()));
    clip.y = static_cast<int>(std::lround(r.yMin()));
    clip.w = std::max(0, static_cast<int>(std::lround(r.xMax())) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::lround(r.yMax())) - clip.y);
    return clip;
}

}  // namespace

UiRenderer::UiRenderer(GlTextureCache& textures) : textures_(textures) {
    gl::GenVertexArrays(1, &vertexArray_);
    gl::GenBuffers(1, &vertexBuffer_);
    gl::GenBuffers(1, &indexBuffer_);
    gl::BindVertexArray(vertexArray_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl::EnableVertexAttribArray(5);
    // Normalised, so the shader sees byte 255 as 1.0.
    gl::VertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // The vertex array is released first, since it records the element buffer binding.
    gl::BindVertexArray(0);
    gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    EnsureIndexCapacity(1024);
}

UiRenderer::~UiRenderer() {
    gl::DeleteVertexArrays(1, &vertexArray_);
    gl::DeleteBuffers(1, &vertexBuffer_);
    gl::DeleteBuffers(1, &indexBuffer_);
}

// Grows to at least double and never shrinks: from 1024, a request for 1500 gives 2048 and one for
// 5000 gives 5000. It leaves no vertex array bound.
void UiRenderer::EnsureIndexCapacity(std::size_t quads) {
    if (quads <= indexCapacity_) return;
    std::size_t capacity = std::max<std::size_t>(indexCapacity_ * 2, quads);
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto base = static_cast<std::uint32_t>(q * 4);
        // Two triangles sharing the diagonal from corner 0 to corner 2; quad 1 gives 4, 5, 6 and
        // 4, 6, 7. The corners must therefore run around the quad's outline.
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The element buffer binding belongs to the vertex array, so bind that first.
    gl::BindVertexArray(vertexArray_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    indexCapacity_ = capacity;
}

void UiRenderer::Collect() {
    list_.Clear();
    Canvas::BuildAllDrawLists(list_);
}

void UiRenderer::DrawCollected(int width, int height) { Draw(list_, width, height); }

void UiRenderer::Draw(const UIDrawList& list, int width, int height) {
    // Reset before the early returns, so a frame that draws nothing reports 0.
    drawCalls_ = 0;
    if (list.quads.empty()) return;
    if (!program_) {
        // Compiled for the first quads rather than with the window: the first compilation starts
        // the driver's compiler, which a frame with nothing on it does without.
        program_ = std::make_unique<GlProgram>("interface", kVertex, kFragment);
        screenLocation_ = program_->Location("uScreen");
        textureLocation_ = program_->Location("uTexture");
    }
    // A program that failed stays stored, so it is not compiled again on each frame.
    if (!program_->valid()) return;

    // The shader always samples a texture, so plain colours and glyphs without an atlas use the
    // white one.
    auto textureOf = [this](const UIQuad& quad) -> GLuint {
        switch (quad.source) {
            case UIQuadSource::Texture: return textures_.Get(quad.texture);
            case UIQuadSource::Glyph: return quad.atlas ? textures_.Get(*quad.atlas) : textures_.white();
            case UIQuadSource::Color: break;
        }
        return textures_.white();
    };
    vertices_.clear();
    vertices_.reserve(list.quads.size() * 4);
    quadTextures_.clear();
    for (const UIQuad& quad : list.quads) {
        quadTextures_.push_back(textureOf(quad));
        const Color& c = quad.color;
        for (int i = 0; i < 4; ++i) {
            vertices_.push_back(Vertex{quad.positions[i].x, quad.positions[i].y, quad.uvs[i].x, quad.uvs[i].y, Byte(c.r),
                                       Byte(c.g), Byte(c.b), Byte(c.a)});
        }
    }
    // Must come before the binding below, as growing the buffer unbinds the vertex array.
    EnsureIndexCapacity(list.quads.size());
    gl::BindVertexArray(vertexArray_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // A fresh store each frame, so the driver never waits for last frame's draws to finish.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);

    gl::Viewport(0, 0, width, height);
    // List order alone decides what lies on top, and either winding is drawn.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    gl::Uniform2fv(screenLocation_, 1, std::array<float, 2>{static_cast<float>(width), static_cast<float>(height)}.data());
    gl::Uniform1i(textureLocation_, 0);
    gl::ActiveTexture(GL_TEXTURE0);

    Clip applied;
    gl::Disable(GL_SCISSOR_TEST);
    std::size_t start = 0;
    const std::size_t n = list.quads.size();
    while (start < n) {
        const GLuint texture = quadTextures_[start];
        const Clip clip = ClipOf(list.quads[start]);
        // Only neighbours are joined, which keeps the drawing order: textures A, A, B, A take
        // three calls.
        std::size_t end = start + 1;
        while (end < n && quadTextures_[end] == texture && ClipOf(list.quads[end]) == clip) ++end;
        if (clip != applied) {
            if (clip.on) {
                gl::Enable(GL_SCISSOR_TEST);
                gl::Scissor(clip.x, clip.y, clip.w, clip.h);
            } else {
                gl::Disable(GL_SCISSOR_TEST);
            }
            applied = clip;
        }
        gl::BindTexture(GL_TEXTURE_2D, texture);
        // The offset is in bytes: quads 3 and 4 draw 12 indices from byte 3 * 6 * 4 = 72.
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(start * 6 * sizeof(std::uint32_t)));
        ++drawCalls_;
        start = end;
    }
    // A scissor left on would also restrict later clears. Depth testing and culling stay off for
    // whatever draws next.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
}

}  // namespace engine
