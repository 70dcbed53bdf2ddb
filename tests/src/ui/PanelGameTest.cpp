/*
 * Checks that PanelGame keeps at most one of its panels active, whether the panel is picked by
 * index or through a named shortcut. The test fills the switcher's list with three hidden panels,
 * then compares the active flags of the whole list after each call, so a panel left on by mistake
 * shows up too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "src/ui/PanelGame.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using Scripts::UI::PanelGame;

class PanelGameTest : public testing_support::EngineTest {};

TEST_F(PanelGameTest, ShowsExactlyTheChosenPanelOrNone) {
    auto* switcher = GameObject::Create("PanelGame")->AddComponent<PanelGame>();
    EXPECT_EQ(PanelGame::instance.get(), switcher);
    for (const char* name : {"panelMenu", "panelChat", "panelRoom"}) {
        GameObject* panel = GameObject::Create(name);
        panel->SetActive(false);
        switcher->panels.emplace_back(panel);
    }
    auto shown = [&] {
        std::vector<bool> out;
        for (const auto& p : switcher->panels) out.push_back(p->activeSelf());
        return out;
    };
    EXPECT_FALSE(switcher->IsOpen());
    switcher->ShowChat();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(switcher->IsOpen());
    switcher->ShowPanel(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    switcher->ShowMenu();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    // An index that matches no panel hides them all, which is how the switcher closes.
    switcher->ShowPanel(-1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(switcher->IsOpen());
}

}  // namespace
