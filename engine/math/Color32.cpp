/*
 * Prints the channels as integers, since streaming a uint8_t would print a character.
 */
#include "engine/math/Color32.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const Color32& c) {
    return out << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace engine
