#pragma once
// The engine's one exception boundary. Every place that runs game code (lifecycle callbacks,
// event listeners, routines and their conditions, tweens, task continuations, frame systems,
// main-thread work) runs it through Guarded: an exception ends that one call and is logged as an
// error saying what failed; the frame goes on. Nothing is built unless something throws.
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

namespace detail {
// Logs the exception being handled; only for use inside a catch block.
void LogCurrentException(std::string_view what);
// "Update of Thrower on player", for a callback of a component.
std::string DescribeCallback(const Component& component, std::string_view callback);
}  // namespace detail

// Runs call(); true when it returned, false when it threw (and the exception was logged as
// "<what> failed: <message>").
template <class F>
bool Guarded(std::string_view what, F&& call) noexcept {
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        detail::LogCurrentException(what);
        return false;
    }
}

// The same for one callback of a component; the description is made only on failure.
template <class F>
bool Guarded(const Component& component, std::string_view callback, F&& call) noexcept {
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        detail::LogCurrentException(detail::DescribeCallback(component, callback));
        return false;
    }
}

}  // namespace engine
