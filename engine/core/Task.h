#pragma once
// An asynchronous operation that is not tied to a component (cloud calls, speech synthesis).
// A TaskSource completes it from any thread with a Result: the value, or an Error with its kind;
// continuations always run on the main thread, at the start of the step after completion. A
// failure that nobody observes is logged.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"

namespace engine {

using Unit = std::monostate;

namespace detail {
template <class T>
struct TaskState {
    std::mutex mutex;
    bool done = false;
    bool observed = false;
    Result<T> result = Fail(ErrorKind::Unavailable, "the task has not finished");
    std::vector<std::function<void(const Result<T>&)>> continuations;
    std::weak_ptr<MainThreadQueue> queue;
};
}  // namespace detail

template <class T>
class Task {
public:
    // A default-made Task has no state: it is never done, its Result is the error "no task", and
    // Then ignores the continuation.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool Valid() const { return state_ != nullptr; }
    bool IsDone() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    bool Succeeded() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->done && state_->result.ok();
    }
    // Only meaningful once IsDone(); copies so that the caller never holds the lock.
    engine::Result<T> Result() const {
        if (!state_) return Fail(ErrorKind::Invalid, "no task");
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }
    // The failure's text; empty while the task runs or when it succeeded.
    std::string Error() const {
        const engine::Result<T> result = Result();
        return IsDone() && !result.ok() ? result.error().text : std::string();
    }

    // Runs on the main thread once the task completes (next step if it already has).
    void Then(std::function<void(const engine::Result<T>&)> continuation) {
        if (!state_) return;
        std::unique_lock lock(state_->mutex);
        state_->observed = true;
        if (!state_->done) {
            state_->continuations.push_back(std::move(continuation));
            return;
        }
        auto state = state_;
        auto queue = state_->queue.lock();
        lock.unlock();
        auto run = [state, continuation = std::move(continuation)] {
            Guarded("task continuation", [&] { continuation(state->result); });
        };
        if (queue) queue->Post(std::move(run));
    }

    // Inside a Routine: `auto result = co_await task;`
    struct Awaiter {
        Task task;
        bool await_ready() const { return !task.state_ || task.IsDone(); }
        void await_suspend(Routine::Handle h) {
            auto state = task.state_;
            {
                std::lock_guard lock(state->mutex);
                state->observed = true;
            }
            detail::Suspend(h, {WaitKind::Until, 0, 0, [state] {
                                    std::lock_guard lock(state->mutex);
                                    return state->done;
                                }});
        }
        engine::Result<T> await_resume() const { return task.Result(); }
    };
    Awaiter operator co_await() const { return Awaiter{*this}; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
class TaskSource {
public:
    // The queue is the one current at construction, not at completion, so a worker thread may
    // complete the source later without having a queue of its own.
    TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) { state_->queue = MainThread::CurrentQueue(); }

    Task<T> GetTask() const { return Task<T>(state_); }
    bool SetResult(T value) { return Complete(Result<T>(std::move(value))); }
    bool SetError(Error error) {
        if (error.text.empty()) error.text = "failed";
        return Complete(Result<T>(std::move(error)));
    }
    bool SetError(ErrorKind kind, std::string text) { return SetError(Fail(kind, std::move(text))); }
    // Completes with what an operation that returns a Result gave; false when already complete.
    bool Complete(Result<T> result) {
        if (!result.ok() && result.error().text.empty()) result = Fail(result.error().kind, "failed");
        std::vector<std::function<void(const Result<T>&)>> continuations;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return false;
            state_->done = true;
            state_->result = std::move(result);
            continuations.swap(state_->continuations);
        }
        auto queue = state_->queue.lock();
        if (!queue) return true;
        auto state = state_;
        queue->Post([state, continuations = std::move(continuations)] {
            for (const auto& c : continuations) Guarded("task continuation", [&] { c(state->result); });
            bool unobserved;
            {
                std::lock_guard lock(state->mutex);
                unobserved = !state->observed;
            }
            if (unobserved && !state->result.ok())
                LogError("task failed and nobody awaited it: " + state->result.error().text);
        });
        return true;
    }

private:

    std::shared_ptr<detail::TaskState<T>> state_;
};

// A task that is already complete.
template <class T>
Task<T> FromResult(T value) {
    TaskSource<T> source;
    source.SetResult(std::move(value));
    return source.GetTask();
}

template <class T>
Task<T> FromError(Error error) {
    TaskSource<T> source;
    source.SetError(std::move(error));
    return source.GetTask();
}

template <class T>
Task<T> FromError(ErrorKind kind, std::string text) {
    return FromError<T>(Fail(kind, std::move(text)));
}

}  // namespace engine
