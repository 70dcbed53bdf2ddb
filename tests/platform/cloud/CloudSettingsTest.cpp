/*
 * Checks that CloudSettings::FromConfig fills its values from defaults, the "cloud" section and an
 * environment variable, with the variable winning over the file.
 */
#include "platform/cloud/CloudSettings.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Config.h"

namespace platform::cloud {
namespace {

TEST(CloudSettingsTest, WithoutASectionTheDefaultsLetThisBuildRun) {
    auto config = engine::Config::Parse("{}");
    ASSERT_TRUE(config);
    const auto settings = CloudSettings::FromConfig(config->Section("cloud"));
    // The default minimum is the build's own version, so it can't ask for a newer one.
    EXPECT_EQ(settings.PublicGameDocument(), (DocumentFields{{"minversion", std::string(CloudSettings::kAppVersion)},
                                                             {"model", std::string("babbage")},
                                                             {"dallcost", std::int64_t{5}}}));
}

TEST(CloudSettingsTest, TheSectionAndItsVariablesSetTheDocument) {
    auto config = engine::Config::Parse(R"({"cloud": {"minversion": "1.5", "model": "davinci", "dallcost": 12}})");
    ASSERT_TRUE(config) << config.error().text;
    ::setenv("COMPANION_CLOUD_DALLCOST", "20", 1);
    // The variable is set just around this call: its 20 beats the section's 12, while the version
    // and model keep the file's values.
    const auto settings = CloudSettings::FromConfig(config->Section("cloud"));
    ::unsetenv("COMPANION_CLOUD_DALLCOST");
    EXPECT_EQ(settings.minVersion, "1.5");
    EXPECT_EQ(settings.model, "davinci");
    EXPECT_EQ(settings.pictureCost, 20);
}

}  // namespace
}  // namespace platform::cloud
