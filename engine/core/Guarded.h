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

// How many calls into game code are under way on this thread. What must not happen under a
// caller that still holds objects of the scene (replacing the scene now) is deferred while it
// is above 0.
inline thread_local int gameCodeDepth = 0;
struct GameCodeScope {
    GameCodeScope() noexcept { ++gameCodeDepth; }
    ~GameCodeScope() { --gameCodeDepth; }
    GameCodeScope(const GameCodeScope&) = delete;
    GameCodeScope& operator=(const GameCodeScope&) = delete;
};
}  // namespace detail

// Whether game code (a callback, a listener, a routine) is running further up this thread.
inline bool InGameCode() noexcept { return detail::gameCodeDepth > 0; }

// Runs call(); true when it returned, false when it threw (and the exception was logged as
// "<what> failed: <message>").
template <class F>
bool Guarded(std::string_view what, F&& call) noexcept {
    detail::GameCodeScope scope;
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
    detail::GameCodeScope scope;
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        detail::LogCurrentException(detail::DescribeCallback(component, callback));
        return false;
    }
}

}  // namespace engine
