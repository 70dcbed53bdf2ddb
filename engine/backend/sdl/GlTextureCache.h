#pragma once
// The GPU copies of the textures the scene and the interface draw with: engine textures (sent
// again when their version changes), glyph atlases (likewise), and a 1x1 white texture for
// untextured surfaces. Owns the GL texture objects; copies of textures that no one holds any more
// are deleted by Sweep.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <GL/glcorearb.h>

namespace engine {

class GlyphAtlas;
class Texture2D;

class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The texture object for the texture, uploaded first when new or changed. A texture without
    // pixels, or none at all, gives the white texture.
    GLuint Get(const std::shared_ptr<Texture2D>& texture);
    GLuint Get(const GlyphAtlas& atlas);
    GLuint white() const { return white_; }

    // Deletes the copies whose texture is gone.
    void Sweep();
    std::size_t size() const { return textures_.size() + atlases_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture2D> source;
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    struct AtlasEntry {
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    std::unordered_map<const Texture2D*, Entry> textures_;
    std::unordered_map<const GlyphAtlas*, AtlasEntry> atlases_;
    GLuint white_ = 0;
};

}  // namespace engine
