#pragma once
// Draws the interface over the 3D view: the draw lists of every root canvas, in their drawing
// order, as one stream of textured, tinted quads in screen pixels. Consecutive quads that share a
// texture and a clip rectangle go out in one draw call; masked quads are clipped with the
// scissor. Owns its program and vertex buffers; textures and glyph atlases come from the cache.
#include <cstdint>
#include <memory>
#include <vector>

#include <GL/glcorearb.h>

#include "engine/ui/UIDrawList.h"

namespace engine {

class GlProgram;
class GlTextureCache;

class UiRenderer {
public:
    explicit UiRenderer(GlTextureCache& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Builds the canvases' draw lists (quadCount() then tells whether there is anything to draw),
    // then draws them into the bound framebuffer (width x height).
    void Collect();
    void DrawCollected(int width, int height);
    // Draws a list that was built elsewhere.
    void Draw(const UIDrawList& list, int width, int height);

    int drawCalls() const { return drawCalls_; }
    std::size_t quadCount() const { return list_.quads.size(); }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    void EnsureIndexCapacity(std::size_t quads);

    GlTextureCache& textures_;
    std::unique_ptr<GlProgram> program_;
    GLint screenLocation_ = -1;
    GLint textureLocation_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::size_t indexCapacity_ = 0;  // in quads
    UIDrawList list_;
    std::vector<Vertex> vertices_;
    std::vector<GLuint> quadTextures_;
    int drawCalls_ = 0;
};

}  // namespace engine
