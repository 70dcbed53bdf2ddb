#pragma once
// The deployment settings of rewarded videos (the "ads" section of the configuration): the ad
// unit every load asks for, the one keyword added to every request, and whether the desktop
// build's promotional videos are switched on.
#include <string>

#include "engine/core/ConfigSection.h"

namespace platform::ads {

struct AdsSettings {
    static constexpr const char* kUnitEnvironment = "COMPANION_ADS_UNIT_ID";
    static constexpr const char* kKeywordEnvironment = "COMPANION_ADS_KEYWORD";
    static constexpr const char* kDesktopPromoEnvironment = "COMPANION_ADS_DESKTOP_PROMO";

    // The desktop provider serves every unit; a network deployment names its own unit here. An
    // empty unit turns rewarded videos off.
    std::string rewardedUnitId = "companion-house-promo";
    // Empty: requests carry no keyword.
    std::string keyword = "companion";
    // Off: every load fails with the reason, and video offers give nothing.
    bool desktopPromo = true;

    static AdsSettings FromConfig(const engine::ConfigSection& section);
};

}  // namespace platform::ads
