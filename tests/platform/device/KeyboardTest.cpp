/*
 * Drives the static keyboard height and its change event. Both outlive a test, so each test starts
 * and ends with Reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Keyboard.h"

namespace {

using platform::device::Keyboard;

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { Keyboard::Reset(); }
    void TearDown() override { Keyboard::Reset(); }
};

TEST_F(KeyboardTest, ClosedAtFirstAndListenersHearOnlyRealChanges) {
    EXPECT_EQ(Keyboard::Height(), 0);
    std::vector<int> heard;
    Keyboard::HeightChanged().AddListener([&](int h) { heard.push_back(h); });
    Keyboard::SetHeight(0);
    Keyboard::SetHeight(820);
    Keyboard::SetHeight(820);
    Keyboard::SetHeight(-40);
    // Setting 0 changes nothing, 820 is heard once although set twice, and -40 is clamped to 0 and
    // heard as that.
    EXPECT_EQ(heard, (std::vector<int>{820, 0}));
    EXPECT_EQ(Keyboard::Height(), 0);
}

TEST_F(KeyboardTest, ResetClosesItAndDropsTheListeners) {
    int calls = 0;
    Keyboard::HeightChanged().AddListener([&](int) { ++calls; });
    Keyboard::SetHeight(300);
    Keyboard::Reset();
    EXPECT_EQ(Keyboard::Height(), 0);
    // After Reset this is a change from 0 again, so a count still at 1 shows that the listener is
    // gone.
    Keyboard::SetHeight(300);
    EXPECT_EQ(calls, 1);
}

}  // namespace
