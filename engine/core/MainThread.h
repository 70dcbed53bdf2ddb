#pragma once
// Work handed to the main thread by other threads (finished transfers, synthesised speech,
// task continuations). The queue belongs to one application; work posted after it is gone is
// dropped, never run against a dead engine.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before the call; work posted while it runs waits for the next call.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

class MainThread {
public:
    // Posts to the current application's queue; returns false when there is none.
    static bool Post(std::function<void()> work);
    static std::weak_ptr<MainThreadQueue> CurrentQueue();
    static bool IsMainThread();

private:
    friend class Application;
    static void SetCurrent(std::shared_ptr<MainThreadQueue> queue, std::thread::id mainThread);
};

}  // namespace engine
