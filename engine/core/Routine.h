#pragma once
// A stepped routine: a C++20 coroutine that the frame loop resumes when what it waits for has
// happened (game time passed, the next frame, the end of the frame, a fixed step, a condition,
// another routine). Start one with Behaviour::StartCoroutine. A routine awaited from another runs
// at once up to its first wait, and the caller resumes when it has finished.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedUpdate, Until };

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitState {
        WaitKind kind = WaitKind::None;
        double until = 0;
        uint64_t frame = 0;
        std::function<bool()> condition;
    };

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        WaitState wait;
        Handle parent;
        RoutineEntry* entry = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Awaiting a routine from inside another runs it as a child of the caller.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Destroys the coroutine frame (and with it the frames of routines it awaits).
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle() const { return handle_; }
    bool Done() const { return !handle_ || handle_.done(); }

    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }
    ChildAwaiter operator co_await() & { return ChildAwaiter{handle_}; }

private:
    Handle handle_;
};

namespace detail {
// Records the wait on the suspending routine and makes it the one its entry resumes.
void Suspend(Routine::Handle h, Routine::WaitState wait);
// The first check of a condition wait, made as the routine reaches it: false (go on at once) when
// the condition holds and the routine is still running; otherwise the wait is recorded and the
// routine stays suspended. A condition that stops its own routine or destroys the owner leaves
// it suspended whatever it returns, so the code after the wait never runs.
bool SuspendUntil(Routine::Handle h, std::function<bool()> condition);
double GameTime();
double RealTime();
uint64_t FrameCount();
}  // namespace detail

// Waits the given seconds of game time (scaled by Time::timeScale; never less than one frame).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, {WaitKind::Seconds, detail::GameTime() + seconds, detail::FrameCount(), {}});
    }
    void await_resume() noexcept {}
};

// Waits the given seconds of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h, {WaitKind::SecondsRealtime, detail::RealTime() + seconds, detail::FrameCount(), {}});
    }
    void await_resume() noexcept {}
};

// Resumes in the routine pass of the next frame.
struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::Suspend(h, {WaitKind::NextFrame, 0, detail::FrameCount(), {}}); }
    void await_resume() noexcept {}
};

// Resumes after LateUpdate and rendering of the current frame.
struct WaitForEndOfFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::Suspend(h, {WaitKind::EndOfFrame, 0, detail::FrameCount(), {}}); }
    void await_resume() noexcept {}
};

// Resumes after the next fixed step.
struct WaitForFixedUpdate {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::Suspend(h, {WaitKind::FixedUpdate, 0, detail::FrameCount(), {}}); }
    void await_resume() noexcept {}
};

// Resumes in the first frame routine pass in which the condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() noexcept { return false; }
    bool await_suspend(Routine::Handle h) { return detail::SuspendUntil(h, condition); }
    void await_resume() noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() noexcept { return !condition; }
    bool await_suspend(Routine::Handle h) {
        auto c = condition;
        return detail::SuspendUntil(h, [c] { return !c(); });
    }
    void await_resume() noexcept {}
};

}  // namespace engine
