/*
 * Starts from the struct's defaults and hands each one to its section lookup, along with the key
 * and the environment variable name, then returns the result.
 */
#include "platform/ads/AdsSettings.h"

namespace platform::ads {

AdsSettings AdsSettings::FromConfig(const engine::ConfigSection& section) {
    AdsSettings settings;
    settings.rewardedUnitId = section.String("rewardedUnitId", kUnitEnvironment, settings.rewardedUnitId);
    settings.keyword = section.String("keyword", kKeywordEnvironment, settings.keyword);
    settings.desktopPromo = section.Bool("desktopPromo", kDesktopPromoEnvironment, settings.desktopPromo);
    return settings;
}

}  // namespace platform::ads
