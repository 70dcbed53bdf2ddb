/*
 * Checks that a chat panel follows the height of the on-screen keyboard, converted from pixels to
 * layout units, and that the component stops listening once destroyed. The panel moves inside the
 * height notification itself, so no frame is stepped between SetHeight and the check.
 */
#include <gtest/gtest.h>

#include "src/characters/MobileKeyboardFixed.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

using engine::Vector2;
using platform::device::Keyboard;

// A 1080 x 2160 pixel screen whose area is 1080 x 1920 units: 9 pixels make 8 units.
class MobileKeyboardFixedTest : public testing_support::SmallComponentsTest {
protected:
    MobileKeyboardFixedTest() {
        engine::Screen::SetResolution(1080, 2160);
        engine::BuildScope scope;
        area = Rect("area", nullptr, {1080, 1920});
        panel = Rect("chatUI", area, {1080, 900});
        lift = engine::GameObject::Create("lift")->AddComponent<MobileKeyboardFixed>();
        lift->parent = area;
        lift->child = panel;
    }

    engine::RectTransform* area = nullptr;
    engine::RectTransform* panel = nullptr;
    MobileKeyboardFixed* lift = nullptr;
};

TEST_F(MobileKeyboardFixedTest, ThePanelRisesAboveTheKeyboardUnlessTheMoveIsFiveUnitsOrLess) {
    Step();
    struct Case {
        int height;
        float expectedY;
    };
    // The order matters, because each move is measured from where the panel stands and not from
    // the last keyboard height. With 914 pixels the target is 914 * 8 / 9 = 812.4, compared with
    // the 808 left by the row before.
    const Case cases[] = {
        {900, 800.0f},  // opened
        {904, 800.0f},  // 803.6: 3.6 units, left alone
        {909, 808.0f},  // 8 units from 800
        {914, 808.0f},  // 812.4: 4.4 from 808, left alone
        {0, 0.0f},      // closed: back down
        {5, 0.0f},      // 4.4 units
        {7, 6.2222223f},
    };
    for (const Case& c : cases) {
        Keyboard::SetHeight(c.height);
        EXPECT_NEAR(panel->anchoredPosition().y, c.expectedY, 1e-3f) << "keyboard " << c.height;
        EXPECT_EQ(panel->anchoredPosition().x, 0.0f);
    }
}

TEST_F(MobileKeyboardFixedTest, AGoneComponentNoLongerListens) {
    Step();
    const size_t listeners = Keyboard::HeightChanged().ListenerCount();
    engine::Destroy(lift->gameObject());
    Step();
    // Counted against the earlier number, so other listeners do not matter.
    EXPECT_EQ(Keyboard::HeightChanged().ListenerCount(), listeners - 1);
    Keyboard::SetHeight(900);
    // The panel outlives the component; a listener still attached would have lifted it to 800.
    EXPECT_EQ(panel->anchoredPosition(), Vector2(0, 0));
}

}  // namespace
