#pragma once
// The rewarded-video manager: keeps one rewarded video loaded from the current advertising
// client, shows it when an offer is accepted and passes the earned reward on through
// onRewardChange. Whoever makes an offer empties that event of run-time listeners and adds its
// own, so only the latest offer is paid. It owns the loaded video; every report of the client is
// handed to the main thread before any handler here runs, because the listeners change energy,
// coins and the settings store.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"
#include "platform/ads/AdReward.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ads/RewardedAdClient.h"

class AdsManager : public engine::Cloneable<AdsManager> {
public:
    // Raised with the network's reward, once per earned reward.
    class OnReward : public engine::Event<platform::ads::AdReward> {};

    // The manager of the running scene; set in Awake, cleared when it is destroyed.
    static inline engine::Ref<AdsManager> instance;

    // The loaded video; empty while none is loaded.
    std::unique_ptr<platform::ads::RewardedAd> rewardedAd;
    // Scene settings (from the "ads" section of the configuration): the ad unit every load asks
    // for, and the one keyword added to every request.
    std::string AndroidVideoAdUnitId;
    std::string requestKeyword;
    // The advertising client the scene was built with; the current one when none was given.
    platform::ads::RewardedAdClient* client = nullptr;

    OnReward onRewardChange;

    AdsManager() = default;
    // A copy takes the settings and the listeners bound in the scene, never the loaded video.
    AdsManager(const AdsManager& other);

    // Discards the current video and loads a new one.
    void SetupRewardedAd();
    // Makes ad load its successor when it is closed or fails to open.
    void RegisterReloadHandler(platform::ads::RewardedAd& ad);
    // Shows the loaded video if it can be shown; otherwise does nothing.
    void ShowRewarded();

    void Awake() override;
    // Starts the advertising client, then loads the first video.
    void Start() override;
    void OnDestroy() override;

private:
    platform::ads::RewardedAdClient* Client() const;
    void OnLoaded(std::uint64_t load, platform::ads::RewardedAdClient::LoadResult result);
    // Whether the video of that load is still the loaded one; reports of an older video that
    // were on their way when it was replaced are dropped.
    bool IsCurrent(std::uint64_t load) const { return rewardedAd && load != 0 && load == loadedFrom_; }

    // Where the client's reports are handed over: the queue of the application that made us.
    std::weak_ptr<engine::MainThreadQueue> mainQueue_;
    // Counts loads; a load's result is kept only if no later load was asked for meanwhile.
    std::uint64_t loads_ = 0;
    std::uint64_t loadedFrom_ = 0;
};
