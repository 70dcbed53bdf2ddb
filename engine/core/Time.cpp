/*
 * Holds the one static state behind the accessors of Time.
 */
#include "engine/core/Time.h"

namespace engine {
Time::State Time::state_{};
}
