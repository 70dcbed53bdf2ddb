/*
 * Runs AdsSettings::FromConfig over a table of config texts and compares the unit, the keyword,
 * the desktop flag and the number of logged warnings with each row. A row's text goes through the
 * engine's Config, and its "ads" section is handed on. The desktop variable is set or cleared
 * before that, because the environment belongs to the whole process and would carry over from row
 * to row.
 */
#include "platform/ads/AdsSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Config.h"
#include "tests/support/LogCapture.h"

namespace {

using platform::ads::AdsSettings;

struct AdsCase {
    const char* label;
    const char* config;
    const char* desktopEnvironment;  // COMPANION_ADS_DESKTOP_PROMO, or null
    const char* unit;
    const char* keyword;
    bool desktopPromo;
    int warnings;
};

TEST(AdsSettingsTest, TheSectionSetsTheUnitTheKeywordAndTheDesktopPromotion) {
    // Has to outlive the table: rows that expect a default hold c_str() pointers into these
    // strings.
    const AdsSettings defaults;
    const AdsCase cases[] = {
        {"no section", "{}", nullptr, defaults.rewardedUnitId.c_str(), defaults.keyword.c_str(), true, 0},
        {"every member", R"({"ads": {"rewardedUnitId": "ca-app-pub-1/2", "keyword": "pets", "desktopPromo": false}})",
         nullptr, "ca-app-pub-1/2", "pets", false, 0},
        {"an empty unit is kept, which turns videos off", R"({"ads": {"rewardedUnitId": ""}})", nullptr, "",
         defaults.keyword.c_str(), true, 0},
        {"environment over file", R"({"ads": {"desktopPromo": true}})", "off", defaults.rewardedUnitId.c_str(),
         defaults.keyword.c_str(), false, 0},
        {"a text where true/false belongs", R"({"ads": {"desktopPromo": "no"}})", nullptr,
         defaults.rewardedUnitId.c_str(), defaults.keyword.c_str(), true, 1},
    };
    // No row sets these two, so values left in the shell would otherwise reach the settings.
    unsetenv(AdsSettings::kUnitEnvironment);
    unsetenv(AdsSettings::kKeywordEnvironment);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.desktopEnvironment) setenv(AdsSettings::kDesktopPromoEnvironment, c.desktopEnvironment, 1);
        else unsetenv(AdsSettings::kDesktopPromoEnvironment);
        // New for each row, so the count starts from nothing and covers parsing as well as
        // FromConfig.
        testing_support::LogCapture log;
        const auto config = engine::Config::Parse(c.config);
        ASSERT_TRUE(config) << config.error().text;
        const AdsSettings settings = AdsSettings::FromConfig(config->Section("ads"));
        EXPECT_EQ(settings.rewardedUnitId, c.unit);
        EXPECT_EQ(settings.keyword, c.keyword);
        EXPECT_EQ(settings.desktopPromo, c.desktopPromo);
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_TRUE(config->Unknown().empty()) << "every member of the section is known";
    }
    unsetenv(AdsSettings::kDesktopPromoEnvironment);
}

}  // namespace
