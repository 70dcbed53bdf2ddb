#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      texture_(std::make_shared<Texture2D>(width_, height_)) {}

bool RenderTexture::Store(const Texture2D& drawing) {
    if (drawing.width() != width_ || drawing.height() != height_) return false;
    const auto from = drawing.rawData();
    std::copy(from.begin(), from.end(), texture_->rawData().begin());
    if (!name.empty()) texture_->name = name;
    // A new version, so the GPU copy an interface image uses is sent again.
    texture_->Apply();
    ++drawCount_;
    return true;
}

}  // namespace engine
