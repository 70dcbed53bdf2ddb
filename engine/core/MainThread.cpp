/*
 * Lets any thread hand work to the current application's main thread. The static calls find the
 * queue through a weak pointer under gMutex, so SetCurrent must come first; the queue guards its
 * own list with a separate lock until Drain empties it.
 */
#include "engine/core/MainThread.h"

#include <exception>
#include <string>

#include "engine/core/Guarded.h"

namespace engine {
namespace {
std::mutex gMutex;
std::weak_ptr<MainThreadQueue> gQueue;
std::thread::id gMainThread;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap lets the batch run unlocked, so an item may call Post without deadlocking on
        // mutex_.
        batch.swap(work_);
    }
    for (auto& work : batch) Guarded("main-thread work", work);
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

bool MainThread::Post(std::function<void()> work) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        std::lock_guard lock(gMutex);
        queue = gQueue.lock();
    }
    // The strong pointer keeps the queue alive until the push is done.
    if (!queue) return false;
    queue->Post(std::move(work));
    return true;
}

std::weak_ptr<MainThreadQueue> MainThread::CurrentQueue() {
    std::lock_guard lock(gMutex);
    return gQueue;
}

bool MainThread::IsMainThread() {
    std::lock_guard lock(gMutex);
    return std::this_thread::get_id() == gMainThread;
}

void MainThread::SetCurrent(std::shared_ptr<MainThreadQueue> queue, std::thread::id mainThread) {
    std::lock_guard lock(gMutex);
    gQueue = queue;
    gMainThread = mainThread;
}

}  // namespace engine
