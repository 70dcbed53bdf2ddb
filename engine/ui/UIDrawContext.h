#pragma once
// What a graphic needs while it adds its quads to a canvas's draw list: the mapping from its
// local rectangle space to screen pixels, the inherited alpha of canvas groups and the clip
// rectangle of the masks above it. Lives for one draw-list build.
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class GameObject;
class GlyphAtlas;
class Texture2D;

struct UIDrawContext {
    UIDrawList* list = nullptr;
    const Camera* camera = nullptr;  // null for screen-space overlay canvases
    Matrix4x4 localToWorld;
    float alpha = 1.0f;
    bool clipped = false;
    Rect clipRect;
    const GameObject* owner = nullptr;

    Vector2 ToScreen(const Vector2& local) const;
    // Screen pixels per local unit (the canvas scale times any scaling on the way).
    float PixelScale() const;
    // A quad over a local rectangle; uv is a rectangle in texture space.
    void AddQuad(const Rect& local, const Rect& uv, const Color& color, UIQuadSource source,
                 const std::shared_ptr<Texture2D>& texture = nullptr, GlyphAtlas* atlas = nullptr) const;
    // A quad from four local corners (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Vector2 (&local)[4], const Vector2 (&uv)[4], const Color& color, UIQuadSource source,
                 const std::shared_ptr<Texture2D>& texture = nullptr, GlyphAtlas* atlas = nullptr) const;
};

}  // namespace engine
