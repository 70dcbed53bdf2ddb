// The building screen of scene 1 drawn by the window backend (offscreen in CI): the room
// choices show the rooms as the game's own renderer draws them.
#include <gtest/gtest.h>

#ifdef CH_HAVE_WINDOW

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "src/game/PlayerGame.h"
#include "src/game/CustomizeRoomUI.h"
#include "src/game/PanelRoom.h"
#include "src/world/RoomPictures.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/support/HiddenWindow.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Texture2D;
using Scripts::UI::Build::CustomizeRoomUI;
using Scripts::UI::Build::RoomPictures;
using Scripts::World::ObjectItem;

// The largest difference of the three colour channels, with alpha left out: (0.5, 0.5, 0.5)
// against (0.5, 0.6, 0.52) gives 0.1. The tests compare it with small thresholds instead of asking
// for equal colours.
float Gap(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Opens a real window backend before the scene is loaded, because the tests read back pixels that
// the renderer has drawn. For each room it keeps the ObjectItem and the sprite it had before the
// screen was opened, at the same index in both lists.
class BuildingScreenWindowTest : public testing_support::GameSceneFixture {
protected:
    void SetUp() override {
        auto opened = testing_support::OpenHiddenWindow(app(), 270, 480);
        // A skip in SetUp returns at once and the test body does not run, so the null backend and
        // the empty lists are not used on a machine without the context.
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 core context could be created here: " << opened.error().text;
        backend = std::move(opened).value();
        // Events queued while the window opened are dropped here, before the first frame, so that
        // they are not taken for input to the game.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(LoadGameScene());
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        screen = scene->FindObjectOfType<CustomizeRoomUI>(true);
        pictures = scene->FindObjectOfType<RoomPictures>(true);
        ASSERT_TRUE(screen && pictures && pictures->pictureCamera);
        // Must run before the screen opens, since opening it swaps itemSprite. Holding the old
        // sprites as shared pointers also keeps their addresses from being reused, so the later
        // test for a different pointer means a different sprite.
        for (const auto& item : Scripts::Player::PlayerGame::instance->itemsAble->items) {
            rooms.push_back(item->GetComponent<ObjectItem>());
            painted.push_back(rooms.back()->itemSprite);
        }
        ASSERT_EQ(rooms.size(), 6u);
    }
    void ReleaseBackend() override { backend.reset(); }

    void OpenScreen() {
        screen->Open(true);
        Step();
    }
    // Follows the room's current itemSprite, so it gives the drawn picture only after OpenScreen;
    // before that it is the painted one.
    const Texture2D& Picture(const ObjectItem* room) const { return *room->itemSprite->texture(); }
    // Counts the pixels whose colours are more than 0.08 apart. The loops run over the size of the
    // first picture, so the second must be at least as large.
    static int Differing(const Texture2D& a, const Texture2D& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += Gap(a.GetPixel(x, y), b.GetPixel(x, y)) > 0.08f;
        return n;
    }

    std::unique_ptr<engine::SdlBackend> backend;
    CustomizeRoomUI* screen = nullptr;
    RoomPictures* pictures = nullptr;
    std::vector<ObjectItem*> rooms;
    std::vector<std::shared_ptr<engine::Sprite>> painted;
};

TEST_F(BuildingScreenWindowTest, OpeningTheScreenDrawsEveryRoomOnceAgainstTheSky) {
    OpenScreen();
    EXPECT_TRUE(log().Contains("room pictures: 6 drawn at 256x256"));
    EXPECT_FALSE(log().Contains(engine::LogLevel::Warning, "room pictures"));
    const Color sky = pictures->pictureCamera->backgroundColor;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(rooms[i]->itemIndex);
        ASSERT_NE(rooms[i]->itemSprite, painted[i]) << "the drawn picture replaces the painted one";
        EXPECT_EQ(rooms[i]->itemSprite, pictures->PictureOf(*rooms[i]));
        const Texture2D& shot = Picture(rooms[i]);
        ASSERT_EQ(shot.width(), RoomPictures::kPictureSize);
        // The room stands in the middle with the sky around it.
        const int last = shot.width() - 1;
        // The samples lie one pixel inside the border: a side of 256 gives last = 255 and the
        // coordinates 1 and 254.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{last - 1, 1}, std::pair{1, last - 1}, std::pair{last - 1, last - 1}})
            EXPECT_LT(Gap(shot.GetPixel(x, y), sky), 0.02f) << "corner " << x << "," << y;
        // An empty picture would pass the corner checks, so the centre has to differ from the sky
        // in at least one channel.
        EXPECT_GT(Gap(shot.GetPixel(shot.width() / 2, shot.height() / 2), sky), 0.05f);
    }
    // Every room looks like itself.
    for (std::size_t a = 0; a < rooms.size(); ++a)
        for (std::size_t b = a + 1; b < rooms.size(); ++b)
            EXPECT_GT(Differing(Picture(rooms[a]), Picture(rooms[b])), 256 * 256 / 10)
                << rooms[a]->itemIndex << " and " << rooms[b]->itemIndex;

    // Drawn once: closing and opening again draws nothing more.
    const auto first = rooms[0]->itemSprite;
    screen->Open(false);
    StepSeconds(1);
    // The line logged by the first opening has to go, or the check at the end would find it and
    // fail although nothing was drawn again.
    log().Clear();
    OpenScreen();
    EXPECT_EQ(rooms[0]->itemSprite, first);
    EXPECT_EQ(first->texture()->version(), Picture(rooms[0]).version());
    EXPECT_FALSE(log().Contains("room pictures"));
}

// Each room is seen as the house view sees it: the floor, drawn again without it, is what
// fills the lower part of the picture.
TEST_F(BuildingScreenWindowTest, TheFloorFillsTheLowerPartOfEachPicture) {
    OpenScreen();
    engine::Camera& camera = *pictures->pictureCamera;
    for (ObjectItem* room : rooms) {
        SCOPED_TRACE(room->itemIndex);
        engine::Transform* floor = room->transform()->Find("Floor");
        ASSERT_NE(floor, nullptr);
        // The room is drawn a second time with its floor hidden, and the floor is shown again
        // straight after. The pixels that differ between the two pictures are then the ones the
        // floor covers.
        floor->gameObject()->SetActive(false);
        camera.targetTexture = std::make_shared<engine::RenderTexture>(RoomPictures::kPictureSize, RoomPictures::kPictureSize);
        // Runs while the floor is hidden, so the comparison relies on Frame aiming the camera as
        // it did for the full room. A shifted view would change pixels far from the floor as well.
        pictures->Frame(camera, *room->gameObject());
        ASSERT_TRUE(camera.Render(room->gameObject()));
        floor->gameObject()->SetActive(true);

        const Texture2D& with = Picture(room);
        const Texture2D& without = *camera.targetTexture->texture();
        const int side = with.width();
        int changed = 0, lowerHalf = 0, topQuarter = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Both drawings are made alike, so what the floor does not touch is the same.
                if (Gap(with.GetPixel(x, y), without.GetPixel(x, y)) < 0.01f) continue;
                ++changed;
                // Row 0 is the bottom of the picture. With a side of 256 the lower half is rows 0
                // to 127 and the top quarter is rows 192 to 255.
                lowerHalf += y < side / 2;
                topQuarter += y >= side * 3 / 4;
            }
        // For a side of 256 the floor must change more than 6553 pixels. If it changes 9000, more
        // than 6000 of them must lie in the lower half.
        EXPECT_GT(changed, side * side / 10) << "the floor is a large part of the picture";
        EXPECT_GT(lowerHalf, changed * 2 / 3) << "and lies mostly in its lower half";
        EXPECT_EQ(topQuarter, 0);
    }
}

// The panel's choices show the drawn rooms.
TEST_F(BuildingScreenWindowTest, TheRoomChoicesShowTheDrawnPictures) {
    OpenScreen();
    Scripts::UI::Build::PanelRoom* panel = screen->panelRoom.get();
    panel->itemSelect = nullptr;
    panel->buildingPos = engine::Vector3(4, 0, 0);
    panel->Open(true);
    Step();
    // The loop below pairs choices and rooms by index, so the panel must list the rooms in the
    // order of the items.
    ASSERT_EQ(panel->listToggle.size(), rooms.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        engine::Transform* choice = panel->listToggle[i]->transform();
        const auto* image = choice->GetChild(0)->GetChild(0)->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite, pictures->PictureOf(*rooms[i])) << rooms[i]->itemIndex;
    }
}

}  // namespace

#endif
