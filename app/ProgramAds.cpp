/*
 * Makes one promotional client current for the life of the object and withdraws it at the end.
 */
#include "app/ProgramAds.h"

#include "engine/core/Log.h"

namespace app {

ProgramAds::ProgramAds(const platform::ads::AdsSettings& settings)
    : client_(std::make_unique<platform::ads::DesktopPromoAdClient>(settings.desktopPromo)) {
    if (!settings.desktopPromo)
        engine::Log("ads: desktop promotional videos are switched off (ads.desktopPromo); video offers give nothing");
    platform::ads::RewardedAdClient::SetCurrent(client_.get());
}

ProgramAds::~ProgramAds() {
    // Another client may have been made current meanwhile; that one is left in place.
    if (platform::ads::RewardedAdClient::Current() == client_.get()) platform::ads::RewardedAdClient::SetCurrent(nullptr);
}

}  // namespace app
