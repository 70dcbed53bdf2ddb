/*
 * Writes a vector's components as text, keeping <ostream> out of the header.
 */
#include "engine/math/Vector2.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

}  // namespace engine
