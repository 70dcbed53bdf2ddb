// The game's dialogs as a player sees them in a tall phone-like window and in a wide one: each
// whole on screen with a margin; the picture viewer's picture as large as the window allows,
// with Save and Close below it, never on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/automation/ObjectProbe.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "src/conversation/PanelViewImage.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "tests/app/GameSceneFixture.h"

namespace {

using engine::Rect;

struct WindowSize {
    int width, height;
};

// The window size comes from the test parameter, so each test body runs once per size and reads it
// back through GetParam() for its limits. Setup is done in SetUp and not in a constructor, which
// lets a scene that fails to load end the test with ASSERT_TRUE.
class DialogLayoutTest : public testing_support::GameSceneFixture, public testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        // The size has to come after the base constructor, which resets Screen, and before the
        // scene is loaded for it. TearDown resets Screen again, so a size does not carry over into
        // the next test.
        engine::Screen::SetResolution(GetParam().width, GetParam().height);
        backend = std::make_unique<engine::HeadlessBackend>(app());
        ASSERT_TRUE(LoadGameScene());
    }
    void ReleaseBackend() override { backend.reset(); }

    // A null part is recorded as a failure and gives an empty rectangle instead of a crash, so the
    // caller's remaining checks still run. A part without a screen rectangle also gives an empty
    // one.
    static Rect RectOf(const engine::Component* part) {
        EXPECT_TRUE(part);
        return part ? app::automation::ObjectProbe::ScreenRect(*part->gameObject()).value_or(Rect()) : Rect();
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: with x
    // from 0 to 10 and from 10 to 20, the test 10 < 10 is false.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};

TEST_P(DialogLayoutTest, ThePictureFillsTheScreenAboveSaveAndClose) {
    Scripts::UI::PanelViewImage* viewer = Scripts::UI::MenuGame::instance->panelImage.get();
    ASSERT_TRUE(viewer);
    viewer->OpenImage(engine::Sprite::Create(std::make_shared<engine::Texture2D>(64, 64)));
    // The viewer gets a second to open, then the canvases are updated so that the rectangles read
    // below belong to the final layout.
    StepSeconds(1.0f);
    engine::Canvas::UpdateAll();

    const auto width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    // The square the picture is drawn in: the largest that its rectangle holds.
    const Rect area = RectOf(viewer->imageContent.get());
    // The test picture is 64 by 64, so the shorter side of its area limits it. The limit further
    // down is 0.55 of the window's shorter side: 297 in 540x960 and 396 in 1280x720.
    const float side = std::min(area.width, area.height);
    EXPECT_GE(area.xMin(), 0.0f);
    EXPECT_GE(area.yMin(), 0.0f);
    EXPECT_LE(area.xMax(), width);
    EXPECT_LE(area.yMax(), height);
    EXPECT_GT(side, 0.55f * std::min(width, height)) << "the picture is shown large";
    const engine::Transform* buttons = viewer->rectUI.get();
    for (const char* name : {"btnSaveImage", "btnClose"}) {
        const engine::Transform* button = buttons->Find(name);
        ASSERT_TRUE(button) << name;
        const Rect at = app::automation::ObjectProbe::ScreenRect(*button->gameObject()).value_or(Rect());
        EXPECT_FALSE(Overlap(at, area)) << name << " stands on the picture";
        EXPECT_GE(at.yMin(), 0.0f) << name;
    }
}

TEST_P(DialogLayoutTest, EveryDialogIsWholeOnScreenWithAMargin) {
    Scripts::UI::MenuGame::instance->StartGame(true);
    Step(2);
    const auto width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    // One hundredth of the shorter side, the same on all four edges: 5.4 for 540x960 and 7.2 for
    // 1280x720.
    const float margin = 0.01f * std::min(width, height);
    engine::GameObject* canvas = nullptr;
    for (engine::GameObject* root : engine::SceneManager::ActiveScene()->GetRootGameObjects())
        if (root->name == "Canvas") canvas = root;
    ASSERT_TRUE(canvas);
    for (const char* path : {"gameMenu/panelMenu", "gameMenu/panelCoin", "gameMenu/panelDeleteAccount", "PanelQuest/panelQuest"}) {
        SCOPED_TRACE(path);
        engine::Transform* backdrop = canvas->transform()->Find(path);
        ASSERT_TRUE(backdrop);
        // The question dialog is opened through PanelQuest, which also gives it a long text to
        // fit. The other panels open directly through their PanelScale.
        if (std::string(path) == "PanelQuest/panelQuest") {
            Scripts::UI::PanelQuest::instance->SetNewQuest("Do you want to log out? The house on this device is deleted.", true, "Yes");
        } else {
            auto* panel = backdrop->gameObject()->GetComponent<Scripts::UI::PanelScale>();
            ASSERT_TRUE(panel);
            panel->Open(true);
        }
        StepSeconds(1.0f);
        engine::Canvas::UpdateAll();
        const Rect dialog = RectOf(backdrop->Find("Dialog"));
        EXPECT_GE(dialog.xMin(), margin);
        EXPECT_GE(dialog.yMin(), margin);
        EXPECT_LE(dialog.xMax(), width - margin);
        EXPECT_LE(dialog.yMax(), height - margin);
        // Each dialog is closed and given a second before the next path is tried, so the dialogs
        // are measured one at a time.
        if (std::string(path) == "PanelQuest/panelQuest") {
            Scripts::UI::PanelQuest::instance->panelQuest->Open(false);
        } else {
            backdrop->gameObject()->GetComponent<Scripts::UI::PanelScale>()->Open(false);
        }
        StepSeconds(1.0f);
    }
}

// The name generator yields 540x960 and 1280x720. GoogleTest accepts only letters, digits and
// underscores in such names, and they must differ from one another.
INSTANTIATE_TEST_SUITE_P(Windows, DialogLayoutTest, testing::Values(WindowSize{540, 960}, WindowSize{1280, 720}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
