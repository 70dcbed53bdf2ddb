// The building screen and its room panel framed for the screen's shape: the spot being chosen
// stands in the free part of the screen (below the top bar and its badges, clear of the sheet),
// the room counter keeps clear of the badges and Done, and the creator opened from the panel
// shows the model without the building screen over it. Headless, at a phone's portrait size and
// a laptop's landscape one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/automation/Hooks.h"
#include "app/automation/ObjectProbe.h"
#include "app/scenes/CameraHooks.h"
#include "app/scenes/GameHooks.h"
#include "app/scenes/RoomPanelFraming.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "src/game/MenuGame.h"
#include "src/world/CustomizeRoomUI.h"
#include "src/world/PanelRoom.h"
#include "tests/app/GameSceneFixture.h"

namespace {

using engine::Rect;
using engine::Vector3;
using Scripts::UI::Build::CustomizeRoomUI;
using Scripts::UI::Build::PanelRoom;

class RoomPanelFramingTest : public testing_support::GameSceneFixture {
protected:
    RoomPanelFramingTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) {}
    void ReleaseBackend() override { backend.reset(); }

    void Start(int width, int height) {
        engine::Screen::SetResolution(width, height);
        ASSERT_TRUE(LoadGameScene());
        Scripts::UI::MenuGame::instance->StartGame(true);
        Step(2);
        ASSERT_TRUE(app::automation::CallHook(app::CameraHooks::kHouseRow, "2").ok());
        ASSERT_TRUE(app::automation::CallHook(app::GameHooks::kRoomSlots, "4").ok());
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        screen = scene->FindObjectOfType<CustomizeRoomUI>(true);
        ASSERT_TRUE(screen);
        screen->Open(true);
        StepSeconds(2.5f);
    }

    engine::GameObject* Find(const std::string& path) const {
        for (engine::GameObject* root : engine::SceneManager::ActiveScene()->GetRootGameObjects())
            if (engine::Transform* found = root->transform()->Find(path)) return found->gameObject();
        return nullptr;
    }
    Rect ScreenRectOf(const std::string& path) const {
        engine::GameObject* object = Find(path);
        EXPECT_TRUE(object) << path;
        return object ? app::automation::ObjectProbe::ScreenRect(*object).value_or(Rect()) : Rect();
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    CustomizeRoomUI* screen = nullptr;
};

TEST_F(RoomPanelFramingTest, TheChosenSpotStandsInTheFreePartAndTheCreatorCoversTheBuildingScreen) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{540, 960}, Case{1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Start(c.width, c.height);
        // The counter beside the badges, never on them or on Done.
        const Rect counter = ScreenRectOf("textRoomSlot");
        for (const char* badge : {"customizeRoom/btnBuildDone", "gameMenu/TopBar"}) EXPECT_FALSE(Overlap(counter, ScreenRectOf(badge))) << badge;

        // Every spot and room the screen offers, each framed in its turn.
        const size_t buttons = screen->listBtnRoom.size();
        ASSERT_GT(buttons, 2u);
        for (size_t i = 0; i < buttons; ++i) {
            const Scripts::UI::Build::BtnRoomUI button = screen->listBtnRoom[i];
            screen->OpenPanelRoom(button, nullptr);
            StepSeconds(2.5f);
            auto* panel = screen->panelRoom.get();
            auto* framing = panel->GetComponent<app::RoomPanelFraming>();
            ASSERT_TRUE(framing);
            const Vector3 seen = engine::Camera::main()->WorldToScreenPoint(panel->buildingPos + Vector3(0, 0.9f, 0));
            const Rect free = framing->FreeViewport();
            const float x = seen.x / static_cast<float>(c.width), y = seen.y / static_cast<float>(c.height);
            EXPECT_NEAR(x, free.x + free.width * 0.5f, 0.03f) << "spot " << i;
            EXPECT_NEAR(y, free.y + free.height * 0.5f, 0.03f) << "spot " << i;
            // The free part is clear of the sheet and the top bar.
            const Rect sheet = ScreenRectOf("panelRoom/Sheet");
            const Rect bar = ScreenRectOf("gameMenu/TopBar");
            EXPECT_LE(free.yMax() * c.height, bar.yMin() + 1.0f);
            const bool clearOfSheet = free.xMax() * c.width <= sheet.xMin() + 1.0f || free.yMin() * c.height >= sheet.yMax() - 1.0f;
            EXPECT_TRUE(clearOfSheet) << "sheet " << sheet.x << "," << sheet.y << " " << sheet.width << "x" << sheet.height;
            EXPECT_FALSE(Overlap(sheet, bar));
            panel->Open(false);
            screen->OnPanelRoomClose();
            StepSeconds(0.6f);
        }

        // The creator opened from the panel: the sheet, Done and the counter make way for the
        // model, and come back when it closes.
        screen->OpenPanelRoom(screen->listBtnRoom.back(), nullptr);
        StepSeconds(1.0f);
        screen->panelRoom->OpenCharacterCreator(screen->panelRoom->playerSelect.get());
        StepSeconds(1.0f);
        for (const char* path : {"panelRoom/Sheet", "customizeRoom/btnBuildDone", "textRoomSlot"})
            EXPECT_FALSE(Find(path)->activeInHierarchy()) << path;
        Scripts::UI::MenuGame::instance->characterCreator->Open(false);
        StepSeconds(1.0f);
        for (const char* path : {"panelRoom/Sheet", "customizeRoom/btnBuildDone", "textRoomSlot"})
            EXPECT_TRUE(Find(path)->activeInHierarchy()) << path;

        for (engine::GameObject* root : engine::SceneManager::ActiveScene()->GetRootGameObjects()) engine::Destroy(root);
        Step();
    }
}

}  // namespace
