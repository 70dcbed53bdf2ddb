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

    // Makes a desktop client with the default settings current when nothing chose a client yet,
    // so a scene built without the program (tests) still has its promotional videos.
    static void EnsureClient();

private:
    std::unique_ptr<platform::ads::DesktopPromoAdClient> client_;
};

}  // namespace app
