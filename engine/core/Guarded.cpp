#include "engine/core/Guarded.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace detail {

void LogCurrentException(std::string_view what) {
    try {
        try {
            throw;
        } catch (const std::exception& ex) {
            LogError(std::string(what) + " failed: " + ex.what());
        } catch (...) {
            LogError(std::string(what) + " failed with an exception that is not a std::exception");
        }
    } catch (...) {
        // Out of memory while reporting: the report is lost, the frame still goes on.
    }
}

std::string DescribeCallback(const Component& component, std::string_view callback) {
    return std::string(callback) + " of " + component.TypeName() + " on " + component.name();
}

}  // namespace detail
}  // namespace engine
