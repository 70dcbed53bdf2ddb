#pragma once
// The desktop build's advertising network: every ad unit serves the game's own promotion, shown
// by the scene's PromoPanel, with a reward of one after its countdown. There is no outside
// service; the only setting is whether it is switched on, and when it is off every load fails
// with the reason, as a network without fill would.
#include "platform/ads/RewardedAdClient.h"

namespace platform::ads {

class DesktopPromoAdClient : public RewardedAdClient {
public:
    static constexpr const char* kRewardType = "promotion";

    explicit DesktopPromoAdClient(bool enabled) : enabled_(enabled) {}

    void Initialize(std::function<void()> done) override;
    // Ends at once: a video when switched on, otherwise the error.
    void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) override;

    bool enabled() const { return enabled_; }

private:
    bool enabled_;
};

}  // namespace platform::ads
