/*
 * Computes the axis-aligned box around a quad's four corners, which also works for rotated quads.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>

namespace engine {

Rect UIQuad::Bounds() const {
    Vector2 lo = positions[0];
    Vector2 hi = positions[0];
    for (const auto& p : positions) {
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine
