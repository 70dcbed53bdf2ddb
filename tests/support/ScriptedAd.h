#pragma once
// The test side of one video loaded from a ScriptedAdClient: the test sees whether the game
// showed or destroyed it and decides what the network reports next (a reward, the end of the
// video, a failure to open), from whichever thread it likes. It shares the video's handlers; the
// video object itself belongs to the game.
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Result.h"
#include "platform/ads/AdReward.h"
#include "platform/ads/RewardedAdEvents.h"

namespace testing_support {

class ScriptedAd {
public:
    ScriptedAd(std::shared_ptr<platform::ads::RewardedAdEvents> events, std::string responseInfo);

    int showCalls() const;
    bool destroyed() const;
    const std::string& responseInfo() const { return responseInfo_; }
    // While false the video says it cannot be shown (as a network may for a stale video).
    void SetShowable(bool showable);

    // What the network reports. Nothing reaches the game once it has destroyed the video.
    void EarnReward(const platform::ads::AdReward& reward) const { events_->RaiseEarned(reward); }
    void Close() const { events_->RaiseClosed(); }
    void FailToOpen(const engine::Error& error) const { events_->RaiseFailedToOpen(error); }

    // For the game's video object.
    bool CanShow() const;
    void MarkShown();
    void MarkDestroyed();

private:
    std::shared_ptr<platform::ads::RewardedAdEvents> events_;
    std::string responseInfo_;
    mutable std::mutex mutex_;
    int showCalls_ = 0;
    bool destroyed_ = false;
    bool showable_ = true;
};

}  // namespace testing_support
