#pragma once
// The test double of the advertising network: every load waits until the test ends it with a
// video, an error or nothing, and every video is driven by the test through its ScriptedAd. It
// records what the game asked for (ad unit and keywords). Loads may be ended from any thread.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/RewardedAdClient.h"
#include "tests/support/ScriptedAd.h"

namespace testing_support {

class ScriptedAdClient : public platform::ads::RewardedAdClient {
public:
    struct LoadCall {
        std::string adUnitId;
        platform::ads::AdRequest request;
    };

    void Initialize(std::function<void()> done) override;
    void Load(const std::string& adUnitId, const platform::ads::AdRequest& request, LoadCallback done) override;

    int initializeCalls() const;
    // Every load the game asked for, in order, ended or not.
    std::vector<LoadCall> loads() const;
    size_t pendingLoads() const;

    // Ends the oldest pending load with a video and returns the test's handle to it (null when
    // no load is pending).
    std::shared_ptr<ScriptedAd> FinishLoad(const std::string& responseInfo = "scripted video");
    // Ends the oldest pending load with an error; false when none is pending.
    bool FailLoad(const engine::Error& error);
    // Ends the oldest pending load with neither a video nor an error; false when none is pending.
    bool FinishLoadEmpty();

private:
    bool TakeOldest(LoadCallback& done);

    mutable std::mutex mutex_;
    int initializeCalls_ = 0;
    std::vector<LoadCall> loads_;
    std::deque<LoadCallback> pending_;
};

}  // namespace testing_support
