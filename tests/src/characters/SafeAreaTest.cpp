/*
 * Checks how a rectangle's anchors are fitted to the screen's safe area. Each test sets the screen
 * first, because Fit builds the component on whatever screen is current, and then compares the
 * anchors as fractions of the resolution.
 */
#include <gtest/gtest.h>

#include "src/characters/SafeArea.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

using engine::Vector2;

class SafeAreaTest : public testing_support::SmallComponentsTest {
protected:
    // A full-screen rectangle fitted by a SafeArea made on the current screen.
    engine::RectTransform* Fit() {
        engine::BuildScope scope;
        engine::RectTransform* head = Rect("head", nullptr);
        head->SetAnchorMin({0, 0});
        head->SetAnchorMax({1, 1});
        auto* safe = engine::GameObject::Create("SafeArea")->AddComponent<Scripts::UI::SafeArea>();
        safe->headRects.emplace_back(head);
        return head;
    }
};

TEST_F(SafeAreaTest, SixteenByNineIsLeftAsAuthored) {
    engine::Screen::SetResolution(1080, 1920);
    // The safe area leaves 60 pixels free at both ends, yet at this aspect the anchors must stay 0
    // and 1.
    engine::Screen::SetSafeArea(engine::Rect(0, 60, 1080, 1800));
    engine::RectTransform* head = Fit();
    EXPECT_EQ(head->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(head->anchorMax(), Vector2(1, 1));
}

TEST_F(SafeAreaTest, ATallerScreenFitsTheSafeAreaWithoutItsOffsetInTheMaximum) {
    engine::Screen::SetResolution(1080, 2400);
    engine::Screen::SetSafeArea(engine::Rect(0, 96, 1080, 2208));
    engine::RectTransform* head = Fit();
    EXPECT_EQ(head->anchorMin(), Vector2(0, 96.0f / 2400));
    // The maximum is the safe area's height alone over the screen's: 2208 / 2400 = 0.92, not (96 +
    // 2208) / 2400 = 0.96.
    EXPECT_EQ(head->anchorMax(), Vector2(1, 2208.0f / 2400));
}

TEST_F(SafeAreaTest, ATallWindowWithoutNotchesKeepsTheWholeScreen) {
    engine::Screen::SetResolution(1080, 2400);
    engine::RectTransform* head = Fit();
    EXPECT_EQ(head->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(head->anchorMax(), Vector2(1, 1));
}

}  // namespace
