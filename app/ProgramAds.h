#pragma once
// The program's rewarded videos: makes the desktop promotional client, switched on or off by the
// "ads" settings, the current advertising client. It owns the client and must outlive every
// scene.
#include <memory>

#include "platform/ads/AdsSettings.h"
#include "platform/ads/DesktopPromoAdClient.h"

namespace app {

class ProgramAds {
public:
    explicit ProgramAds(const platform::ads::AdsSettings& settings);
    ~ProgramAds();
    ProgramAds(const ProgramAds&) = delete;
    ProgramAds& operator=(const ProgramAds&) = delete;

    platform::ads::RewardedAdClient& client() { return *client_; }

private:
    std::unique_ptr<platform::ads::DesktopPromoAdClient> client_;
};

}  // namespace app
