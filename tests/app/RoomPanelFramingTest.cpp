// The building screen and its room panel framed for the screen's shape: the spot being chosen
// stands in the free part of the screen (below the top bar and its badges, clear of the sheet),
// the room counter keeps clear of the badges and Done, the sheet is as tall as what it shows,
// and the creator opened from the panel shows the model without the building screen over it.
// Headless, at a phone's portrait size and a laptop's landscape one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "src/game/PlayerGame.h"
#include "src/game/CustomizeRoomUI.h"
#include "src/game/PanelRoom.h"
#include "tests/app/GameSceneFixture.h"
#include "src/characters/CharacterCreator.h"
#include "engine/core/Transform.h"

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

    // What the sheet shows (the choices, then the hint or the character entries) lies inside it,
    // and the lowest of it ends near the sheet's foot: no empty half below.
    void ExpectSheetFitsItsContent(int screenHeight) const {
        const Rect sheet = ScreenRectOf("panelRoom/Sheet");
        std::vector<engine::GameObject*> parts = {Find("panelRoom/Sheet/RoomToggles"), Find("panelRoom/Sheet/choiceHint")};
        engine::Transform* entries = Find("panelRoom/Sheet/characterManager/CharacterSelect")->transform();
        for (int i = 0; i < entries->childCount(); ++i) parts.push_back(entries->GetChild(i)->gameObject());
        std::erase_if(parts, [](engine::GameObject* part) { return !part->activeInHierarchy(); });
        ASSERT_GT(parts.size(), 1u);
        float lowest = sheet.yMax();
        for (engine::GameObject* part : parts) {
            const Rect rect = app::automation::ObjectProbe::ScreenRect(*part).value_or(Rect());
            EXPECT_GE(rect.yMin(), sheet.yMin() - 1.0f) << part->name;
            EXPECT_LE(rect.yMax(), sheet.yMax() + 1.0f) << part->name;
            EXPECT_GE(rect.xMin(), sheet.xMin() - 1.0f) << part->name;
            EXPECT_LE(rect.xMax(), sheet.xMax() + 1.0f) << part->name;
            lowest = std::min(lowest, rect.yMin());
        }
        // Screen rectangles grow upward: yMin is the bottom edge.
        EXPECT_LT(lowest - sheet.yMin(), 0.06f * static_cast<float>(screenHeight)) << "empty space under the content";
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
        // The counter near the badges, never on them (the room slots' pill shown too), on the
        // energy meter or on Done.
        ASSERT_TRUE(Find("gameMenu/header/btnSlot"));
        Find("gameMenu/header/btnSlot")->SetActive(true);
        Step();
        const Rect counter = ScreenRectOf("textRoomSlot");
        for (const char* badge : {"customizeRoom/btnBuildDone", "gameMenu/TopBar", "gameMenu/header/btnCoin",
                                  "gameMenu/header/btnSlot", "gameMenu/btnStamina"})
            EXPECT_FALSE(Overlap(counter, ScreenRectOf(badge))) << badge;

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
            ExpectSheetFitsItsContent(c.height);
            panel->Open(false);
            screen->OnPanelRoomClose();
            StepSeconds(0.6f);
        }

        // A room chosen for a free spot: the sheet grows for the character entries and holds them.
        screen->OpenPanelRoom(screen->listBtnRoom.front(), nullptr);
        StepSeconds(1.0f);
        ASSERT_FALSE(screen->panelRoom->listToggle.empty());
        auto* keeper = Scripts::Player::PlayerGame::instance.get();
        const int rooms = keeper->RoomCount();
        screen->panelRoom->listToggle.front()->SetIsOn(true);
        StepSeconds(1.0f);
        // The counter counts the new room while the panel is still open.
        EXPECT_EQ(keeper->RoomCount(), rooms + 1);
        EXPECT_EQ(screen->textRoomSlot->text, CustomizeRoomUI::SlotLabel(rooms + 1, keeper->MaxRoom()));
        ASSERT_TRUE(Find("panelRoom/Sheet/characterManager")->activeInHierarchy());
        ExpectSheetFitsItsContent(c.height);
        screen->panelRoom->Open(false);
        screen->OnPanelRoomClose();
        StepSeconds(0.6f);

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
