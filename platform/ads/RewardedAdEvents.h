#pragma once
// The handlers of one rewarded video, shared between the video object the game holds and the
// provider code that reports on it, possibly from another thread. Once cleared (the video was
// destroyed) every report is dropped, so a provider never calls into a game that let go.
#include <functional>
#include <mutex>

#include "engine/core/Result.h"
#include "platform/ads/AdReward.h"

namespace platform::ads {

class RewardedAdEvents {
public:
    using EarnedHandler = std::function<void(const AdReward&)>;
    using ClosedHandler = std::function<void()>;
    using FailedHandler = std::function<void(const engine::Error&)>;

    void SetEarned(EarnedHandler handler);
    void SetClosed(ClosedHandler handler);
    void SetFailedToOpen(FailedHandler handler);
    // Drops every handler for good; later reports and later Set calls do nothing.
    void Clear();
    bool Cleared() const;

    // Each report runs the handler, if there is one, on the calling thread. The handler is taken
    // out of the lock first, so a handler that is already running when Clear is called may finish.
    void RaiseEarned(const AdReward& reward) const;
    void RaiseClosed() const;
    void RaiseFailedToOpen(const engine::Error& error) const;

private:
    mutable std::mutex mutex_;
    bool cleared_ = false;
    EarnedHandler earned_;
    ClosedHandler closed_;
    FailedHandler failed_;
};

}  // namespace platform::ads
