/*
 * Prints the three components using the stream's current number formatting.
 */
#include "engine/math/Vector3.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace engine
