/*
 * Checks that a ToggleGroup keeps at most one of its toggles on, whether the change comes from a
 * click or from code. The fixture places three toggles in one group, and their listeners write
 * index and state into a shared list. Tests clear that list after their setup, so the comparisons
 * cover the order and number of notifications from the step under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing {
namespace {

class ToggleGroupTest : public UiTest {
protected:
    ToggleGroupTest() {
        group = canvas->gameObject()->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // The centres lie at x = -200, 0 and 200, so the 100-unit wide toggles do not overlap
            // and a click reaches just one.
            Image* image = MakeImage("Toggle", canvasRect(), {100, 100}, {i * 200.0f - 200.0f, 0});
            auto* toggle = image->gameObject()->AddComponent<Toggle>();
            toggle->SetGroup(group);
            // The index is captured by value because the loop variable is gone by the time the
            // listener runs.
            toggle->onValueChanged.AddListener([this, i](bool on) { changes.push_back({i, on}); });
            toggles.push_back(toggle);
        }
    }
    Vector2 Centre(int i) const { return ScreenCentre(toggles[i]->gameObject()->GetComponent<RectTransform>()); }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::pair<int, bool>> changes;
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsThePreviousOff) {
    toggles[0]->SetIsOn(true);
    changes.clear();
    events->Click(Centre(2));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    // The previous toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));

    // Clicking the only toggle on does not turn it off without allowSwitchOff, and raises nothing.
    changes.clear();
    events->Click(Centre(2));
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(changes.empty());

    // With switching off allowed, the same click that had no effect above now turns the toggle off
    // and reports it.
    group->allowSwitchOff = true;
    events->Click(Centre(2));
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(ToggleGroupTest, SetAllOffAndWithoutNotify) {
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(toggles[1]->isOn());
    // Exclusivity holds for silent changes as well: toggle 1 goes off, and neither toggle reports.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(changes.empty());

    // The argument chooses whether listeners are told. All toggles go off even though the group
    // does not allow switching off by click.
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(group->allowSwitchOff);  // restored afterwards

    toggles[0]->SetIsOn(true);
    changes.clear();
    group->SetAllTogglesOff(true);
    // Just the toggle that was on reports; the two already off raise nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}}));
}

TEST_F(ToggleGroupTest, GroupStartsWithOneToggleOn) {
    Step();
    // No toggle was turned on here, so after one step the group itself has chosen the first.
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[0]});
    // A disabled toggle leaves the group.
    toggles[1]->SetEnabled(false);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
}

}  // namespace
}  // namespace engine::testing
