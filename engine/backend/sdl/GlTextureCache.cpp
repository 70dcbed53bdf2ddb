#include "engine/backend/sdl/GlTextureCache.h"

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {

namespace {

void Upload(GLuint id, int width, int height, const void* pixels, GLint filter, GLint wrap, bool mipmaps = false) {
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Mipmaps keep textures on distant or shrunk surfaces from shimmering; sampling at full size
    // still reads the base level, so interface pictures stay as sharp as without.
    if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint NewTexture() {
    GLuint id = 0;
    gl::GenTextures(1, &id);
    return id;
}

}  // namespace

GlTextureCache::GlTextureCache() {
    white_ = NewTexture();
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    Upload(white_, 1, 1, pixel, GL_NEAREST, GL_REPEAT);
}

GlTextureCache::~GlTextureCache() {
    for (auto& [key, entry] : textures_) gl::DeleteTextures(1, &entry.id);
    for (auto& [key, entry] : atlases_) gl::DeleteTextures(1, &entry.id);
    gl::DeleteTextures(1, &white_);
}

GLuint GlTextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
    Entry& entry = textures_[texture.get()];
    // A new texture at the address of a freed one must not reuse the old copy.
    if (entry.id != 0 && entry.source.lock() != texture) entry.version = 0;
    if (entry.id == 0) entry.id = NewTexture();
    if (entry.version != texture->version()) {
        entry.source = texture;
        Upload(entry.id, texture->width(), texture->height(), texture->rawData().data(),
               texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR,
               texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE,
               texture->filterMode == FilterMode::Bilinear);
        entry.version = texture->version();
    }
    return entry.id;
}

GLuint GlTextureCache::Get(const GlyphAtlas& atlas) {
    AtlasEntry& entry = atlases_[&atlas];
    if (entry.id == 0) entry.id = NewTexture();
    if (entry.version != atlas.version()) {
        // Rows go up top row first, so the atlas's top-down v coordinates sample the right rows.
        Upload(entry.id, atlas.width(), atlas.height(), atlas.pixels().data(), GL_LINEAR, GL_CLAMP_TO_EDGE);
        entry.version = atlas.version();
    }
    return entry.id;
}

void GlTextureCache::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
