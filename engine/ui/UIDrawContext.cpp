/*
 * Converts quads from a graphic's local space to screen pixels and appends them to the draw list.
 * The rectangle overload only expands its corners and forwards to the other one, which applies the
 * inherited alpha, copies the clip state and drops quads that would not be visible.
 */
#include "engine/ui/UIDrawContext.h"

#include <algorithm>

#include "engine/ui/RectTransformUtility.h"

namespace engine {

Vector2 UIDrawContext::ToScreen(const Vector2& local) const {
    Vector3 world = localToWorld.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
    return RectTransformUtility::WorldToScreenPoint(camera, world);
}

// Measures how long one local unit along x and y becomes on screen; subtracting the mapped origin
// cancels translation. The larger axis wins, so a scale of 2 by 3 gives 3 and glyphs are
// rasterised finely enough for both.
float UIDrawContext::PixelScale() const {
    Vector2 o = ToScreen(Vector2(0, 0));
    float sx = Vector2::Distance(o, ToScreen(Vector2(1, 0)));
    float sy = Vector2::Distance(o, ToScreen(Vector2(0, 1)));
    return std::max(sx, sy);
}

void UIDrawContext::AddQuad(const Rect& local, const Rect& uv, const Color& color, UIQuadSource source,
                            const std::shared_ptr<Texture2D>& texture, GlyphAtlas* atlas) const {
    // Corners and texture coordinates must use the same order, since they are paired by index.
    const Vector2 corners[4] = {{local.xMin(), local.yMin()}, {local.xMin(), local.yMax()},
                                {local.xMax(), local.yMax()}, {local.xMax(), local.yMin()}};
    const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()},
                            {uv.xMax(), uv.yMin()}};
    AddQuad(corners, uvs, color, source, texture, atlas);
}

void UIDrawContext::AddQuad(const Vector2 (&local)[4], const Vector2 (&uv)[4], const Color& color,
                            UIQuadSource source, const std::shared_ptr<Texture2D>& texture,
                            GlyphAtlas* atlas) const {
    if (!list) return;
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    UIQuad quad;
    for (int i = 0; i < 4; ++i) {
        // Converted before the clip test, because Bounds and clipRect are compared in screen
        // pixels.
        quad.positions[i] = ToScreen(local[i]);
        quad.uvs[i] = uv[i];
    }
    quad.color = c;
    quad.source = source;
    quad.texture = texture;
    quad.atlas = atlas;
    quad.clipped = clipped;
    quad.clipRect = clipRect;
    quad.owner = owner;
    // Quads wholly outside their mask are dropped here rather than sent to the renderer.
    if (clipped && !quad.Bounds().Overlaps(clipRect)) return;
    list->quads.push_back(std::move(quad));
}

}  // namespace engine
