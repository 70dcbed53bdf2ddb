/*
 * Guards the three handlers and the cleared flag with one mutex. Setters store a handler unless
 * Clear has run, and each Raise method copies its handler under the lock and calls the copy after
 * releasing it. A handler can therefore call Clear or a setter on the same object without
 * deadlocking.
 */
#include "platform/ads/RewardedAdEvents.h"

namespace platform::ads {

void RewardedAdEvents::SetEarned(EarnedHandler handler) {
    std::lock_guard lock(mutex_);
    // A handler refused here is destroyed with the parameter, after the lock is released.
    if (!cleared_) earned_ = std::move(handler);
}

void RewardedAdEvents::SetClosed(ClosedHandler handler) {
    std::lock_guard lock(mutex_);
    if (!cleared_) closed_ = std::move(handler);
}

void RewardedAdEvents::SetFailedToOpen(FailedHandler handler) {
    std::lock_guard lock(mutex_);
    if (!cleared_) failed_ = std::move(handler);
}

void RewardedAdEvents::Clear() {
    // The handlers are destroyed outside the lock: they may own state whose destructor reports.
    EarnedHandler earned;
    ClosedHandler closed;
    FailedHandler failed;
    {
        std::lock_guard lock(mutex_);
        cleared_ = true;
        earned.swap(earned_);
        closed.swap(closed_);
        failed.swap(failed_);
    }
}

bool RewardedAdEvents::Cleared() const {
    std::lock_guard lock(mutex_);
    return cleared_;
}

void RewardedAdEvents::RaiseEarned(const AdReward& reward) const {
    EarnedHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied, not moved, so the handler stays set and a second report would run it again.
        handler = earned_;
    }
    if (handler) handler(reward);
}

void RewardedAdEvents::RaiseClosed() const {
    ClosedHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = closed_;
    }
    if (handler) handler();
}

void RewardedAdEvents::RaiseFailedToOpen(const engine::Error& error) const {
    FailedHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = failed_;
    }
    if (handler) handler(error);
}

}  // namespace platform::ads
