/*
 * Checks the haptics interface through its process-wide current implementation and through the
 * desktop version, which has nothing to tap with. SetCurrent takes a plain pointer, so each test
 * has to clear it before its local objects go.
 */
#include <gtest/gtest.h>

#include "platform/device/DesktopHaptics.h"
#include "platform/device/Haptics.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/LogCapture.h"

namespace {

using testing_support::CountingHaptics;
using platform::device::DesktopHaptics;
using platform::device::Haptics;

class HapticsTest : public ::testing::Test {
protected:
    // The current implementation outlives a test, so it is cleared here even when an assertion
    // ends the test early. The next test counts on starting with none.
    void TearDown() override { Haptics::SetCurrent(nullptr); }
};

TEST_F(HapticsTest, DesktopNeverClaimsAFeltTapAndSaysWhyOnce) {
    testing_support::LogCapture log;
    DesktopHaptics desktop;
    EXPECT_FALSE(desktop.LightTap());
    EXPECT_FALSE(desktop.LightTap());
    EXPECT_FALSE(desktop.LightTap());
    EXPECT_EQ(desktop.requestedTaps(), 3);
    int mentions = 0;
    // Each comparison adds 0 or 1, so this counts matching lines: three taps, one explanation.
    for (const auto& line : log.Lines()) mentions += line.text.find("no vibration motor") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(HapticsTest, TapsGoToTheChosenImplementationOnly) {
    EXPECT_FALSE(Haptics::LightTapCurrent()) << "with none chosen nothing taps";

    CountingHaptics first;
    CountingHaptics second;
    Haptics::SetCurrent(&first);
    EXPECT_TRUE(Haptics::LightTapCurrent());
    Haptics::SetCurrent(&second);
    EXPECT_TRUE(Haptics::LightTapCurrent());
    EXPECT_TRUE(Haptics::LightTapCurrent());
    EXPECT_EQ(first.lightTaps, 1);
    EXPECT_EQ(second.lightTaps, 2);

    // After clearing, the tap must reach neither object, so the second one's count stays at 2.
    Haptics::SetCurrent(nullptr);
    EXPECT_FALSE(Haptics::LightTapCurrent());
    EXPECT_EQ(second.lightTaps, 2);
}

}  // namespace
