/*
 * Checks that LoadOtherScene connects each button in its list to loading the scene with its
 * sceneIndex, and that the load happens at the end of the frame rather than inside the click.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "src/game/LoadOtherScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;

class LoadOtherSceneTest : public testing_support::EngineTest {};

TEST_F(LoadOtherSceneTest, EveryButtonLoadsTheChosenSceneAtTheEndOfTheFrame) {
    engine::Button* second = nullptr;
    app().scenes().Register(0, "Menu", [&](engine::Scene&) {
        auto* loader = GameObject::Create("Loader")->AddComponent<Scripts::UI::LoadOtherScene>();
        loader->sceneIndex = 2;
        for (const char* name : {"btnPlay", "btnAgain"}) {
            auto* button = GameObject::Create(name)->AddComponent<engine::Button>();
            // Each round overwrites the pointer, so it ends at btnAgain. Clicking that one shows
            // that buttons after the first are connected too.
            loader->buttons.emplace_back(button);
            second = button;
        }
    });
    app().scenes().Register(2, "Target", [](engine::Scene&) { GameObject::Create("Arrived"); });
    // Loading runs the builder above, which fills the list and the pointer; the step then gives
    // the loader a frame before the click.
    ASSERT_TRUE(app().scenes().LoadSceneImmediate(0));
    Step();

    second->onClick.Invoke();
    EXPECT_EQ(app().scenes().GetActiveScene()->buildIndex(), 0) << "the load waits for the end of the frame";
    Step();
    EXPECT_EQ(app().scenes().GetActiveScene()->buildIndex(), 2);
    EXPECT_NE(GameObject::Find("Arrived"), nullptr);
}

}  // namespace
