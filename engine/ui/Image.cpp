/*
 * Turns an image into textured or plain coloured quads. Populate starts from the object's
 * rectangle and tinted colour, then picks one path: a plain quad without a usable texture, the
 * nine-part border drawing of PopulateSliced, or a single sprite quad that may be fitted to its
 * aspect and cut by Fill. The preferred sizes use the same pixel-to-unit scale as the sliced
 * border, apart from the border's own multiplier.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

const Rect kUnitUv(0, 0, 1, 1);

// Cuts a fraction of a rectangle (and the same fraction of its texture coordinates).
void Fill(Rect& rect, Rect& uv, bool vertical, bool fromEnd, float amount) {
    // The position is moved before the size is overwritten, because xMax and yMax depend on the
    // old size. A width of 200 from x 0, cut to 0.25 from the end, becomes x 150 and width 50,
    // with the same quarter of the texture.
    amount = Mathf::Clamp01(amount);
    if (!vertical) {
        float w = rect.width * amount;
        float uw = uv.width * amount;
        if (fromEnd) {
            rect.x = rect.xMax() - w;
            uv.x = uv.xMax() - uw;
        }
        rect.width = w;
        uv.width = uw;
    } else {
        float h = rect.height * amount;
        float uh = uv.height * amount;
        if (fromEnd) {
            rect.y = rect.yMax() - h;
            uv.y = uv.yMax() - uh;
        }
        rect.height = h;
        uv.height = uh;
    }
}

}  // namespace

float Image::preferredWidth() const {
    if (!sprite) return 0.0f;
    // A sprite 64 pixels wide at 200 pixels per unit prefers 32 layout units.
    return sprite->rect().width * kReferencePixelsPerUnit / sprite->pixelsPerUnit();
}

float Image::preferredHeight() const {
    if (!sprite) return 0.0f;
    return sprite->rect().height * kReferencePixelsPerUnit / sprite->pixelsPerUnit();
}

void Image::Populate(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect rect = rt->rect();
    const Color c = EffectiveColor();
    if (!sprite || !sprite->texture()) {
        Rect uv = kUnitUv;
        if (type == Type::Filled) Fill(rect, uv, fillMethod == FillMethod::Vertical, fillOrigin == 1, fillAmount);
        if (rect.width > 0 && rect.height > 0) context.AddQuad(rect, uv, c, UIQuadSource::Color);
        return;
    }
    // A sliced image whose sprite has no border falls through and is stretched like a simple one.
    if (type == Type::Sliced && sprite->HasBorder()) {
        PopulateSliced(context, rect, c);
        return;
    }
    Rect uv = sprite->uvRect();
    // Only the side that is too long shrinks, and the pivot decides where the gap goes: a 2:1
    // sprite in a 100 by 100 rectangle gets height 50 and, with pivot 0.5, moves up by 25. This
    // comes before Fill so that the fraction is taken of the fitted picture.
    if (preserveAspect && sprite->rect().height > 0 && rect.height > 0) {
        const float spriteAspect = sprite->rect().width / sprite->rect().height;
        const float rectAspect = rect.width / rect.height;
        if (spriteAspect > rectAspect) {
            const float h = rect.width / spriteAspect;
            rect.y += (rect.height - h) * rt->pivot().y;
            rect.height = h;
        } else {
            const float w = rect.height * spriteAspect;
            rect.x += (rect.width - w) * rt->pivot().x;
            rect.width = w;
        }
    }
    if (type == Type::Filled) Fill(rect, uv, fillMethod == FillMethod::Vertical, fillOrigin == 1, fillAmount);
    if (rect.width > 0 && rect.height > 0) context.AddQuad(rect, uv, c, UIQuadSource::Texture, sprite->texture());
}

void Image::PopulateSliced(const UIDrawContext& context, const Rect& rect, const Color& color) const {
    const Vector4 border = sprite->border();  // left, bottom, right, top in sprite pixels
    // A border of 10 pixels at 100 pixels per unit with multiplier 2 is 5 units wide; the lower
    // bound keeps a zero multiplier from dividing by zero.
    const float toUnits = kReferencePixelsPerUnit / sprite->pixelsPerUnit() / std::max(0.0001f, pixelsPerUnitMultiplier);
    float left = border.x * toUnits;
    float bottom = border.y * toUnits;
    float right = border.z * toUnits;
    float top = border.w * toUnits;
    // A rectangle smaller than its borders shrinks them evenly instead of folding them over.
    if (left + right > rect.width && left + right > 0) {
        // Borders of 30 and 30 in a width of 40 become 20 and 20, which leaves the middle column
        // empty.
        const float s = rect.width / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float s = rect.height / (bottom + top);
        bottom *= s;
        top *= s;
    }
    const Rect uv = sprite->uvRect();
    const float texW = static_cast<float>(std::max(1, sprite->texture()->width()));
    const float texH = static_cast<float>(std::max(1, sprite->texture()->height()));
    // Four cuts per axis bound three columns and three rows, going left to right and bottom to
    // top.
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // Texture cuts use the border in original pixels, not the scaled or shrunk one, so a shrunk
    // corner still shows its whole picture. The divisor is the texture's size because uvRect lies
    // within the whole texture.
    const float us[4] = {uv.xMin(), uv.xMin() + border.x / texW, uv.xMax() - border.z / texW, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + border.y / texH, uv.yMax() - border.w / texH, uv.yMax()};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Without the centre only the frame is drawn.
            if (x == 1 && y == 1 && !fillCenter) continue;
            Rect cell = Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]);
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            context.AddQuad(cell, Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), color, UIQuadSource::Texture,
                            sprite->texture());
        }
    }
}

}  // namespace engine
