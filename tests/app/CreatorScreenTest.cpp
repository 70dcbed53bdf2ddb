/*
 * Opens the character creator from the start menu under a headless backend and checks its layout
 * and its wiring. A shared fixture loads the scene, opens the creator and lets its animation
 * settle, so each test body starts by calling that helper and then reads only final positions. The
 * parameterized test runs at four screen sizes and compares control rectangles, the sheet and the
 * projected model in screen pixels. The other test runs at one size and checks object names,
 * starting values and the error log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "tests/app/GameSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using Scripts::Player::CharacterCreator;
using Scripts::UI::MenuGame;

// The creator screen of scene 1, opened on the start menu's model at a given screen size.
class CreatorScreenTest : public testing_support::GameSceneFixture,
                          public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    CreatorScreenTest() : backend(std::make_unique<engine::HeadlessBackend>(app())) {}
    void ReleaseBackend() override { backend.reset(); }

    // Leaves menu and creator set for the test body. The resolution is set before the scene loads,
    // and the start menu is hidden before the creator opens.
    void OpenAt(int width, int height) {
        engine::Screen::SetResolution(width, height);
        ASSERT_TRUE(LoadGameScene());
        menu = MenuGame::instance.get();
        ASSERT_TRUE(menu && menu->characterCreator);
        creator = menu->characterCreator.get();
        menu->startMenu->SetActive(false);
        menu->OpenCharacterCreator();
        // The sheet rises in half a second; the view glides to its framing a little longer.
        StepSeconds(3.0f);
        // Canvases are refreshed after the last step, before a test reads any corners.
        engine::Canvas::UpdateAll();
    }

    // Corner 0 supplies the minimum x and y, and corner 2 the maximum. The cast is unchecked, so t
    // must really be a RectTransform.
    static Rect ScreenRect(const engine::Transform* t) {
        const auto corners = static_cast<const RectTransform*>(t)->GetWorldCorners();
        return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    // Borrowed pointers, null until OpenAt fills them; the fixture does not own these objects.
    MenuGame* menu = nullptr;
    CharacterCreator* creator = nullptr;
};

TEST_P(CreatorScreenTest, EveryControlIsOnTheSheetNothingOverlapsAndTheWholeModelStaysInSight) {
    const auto [width, height] = GetParam();
    OpenAt(width, height);
    ASSERT_TRUE(creator->gameObject()->activeInHierarchy());
    const Rect screen(0, 0, static_cast<float>(width), static_cast<float>(height));
    const Rect sheet = ScreenRect(creator->transform());
    const engine::Transform* board = creator->transform()->Find("Content");
    ASSERT_TRUE(board);
    // Keeps the loops below from passing on an empty or nearly empty board.
    ASSERT_GT(board->childCount(), 30);
    std::vector<std::pair<std::string, Rect>> controls;
    // Takes direct children only, with no filter on whether they are active.
    for (int i = 0; i < board->childCount(); ++i) {
        const engine::Transform* child = board->GetChild(i);
        const Rect r = ScreenRect(child);
        const std::string& name = child->gameObject()->name;
        EXPECT_GE(r.xMin(), sheet.xMin() - 0.5f) << name;
        EXPECT_LE(r.xMax(), sheet.xMax() + 0.5f) << name;
        // Vertically the tighter of sheet and screen counts: if the sheet's bottom were at -40, a
        // control would still have to start at -0.5 or higher. The half pixel absorbs rounding.
        EXPECT_GE(r.yMin(), std::max(sheet.yMin(), screen.yMin()) - 0.5f) << name;
        EXPECT_LE(r.yMax(), std::min(sheet.yMax(), screen.yMax()) + 0.5f) << name;
        controls.emplace_back(name, r);
    }
    // Starting b at a + 1 visits each pair once and never compares a control with itself.
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const Rect& p = controls[a].second;
            const Rect& q = controls[b].second;
            // Two rectangles are apart if one ends before the other begins on either axis, give or
            // take half a pixel. With p ending at x = 100, a q starting at 99.6 passes (100 <=
            // 100.1), while one starting at 99.4 needs a gap vertically.
            const bool apart = p.xMax() <= q.xMin() + 0.5f || q.xMax() <= p.xMin() + 0.5f ||
                               p.yMax() <= q.yMin() + 0.5f || q.yMax() <= p.yMin() + 0.5f;
            EXPECT_TRUE(apart) << controls[a].first << " overlaps " << controls[b].first;
        }

    // The model's feet and the top of its head are on screen and clear of the sheet.
    const auto* model = menu->playerCustomize.get();
    ASSERT_TRUE(model && model->headPos);
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    // The sheet's expected side depends on this: 1080x1920 wants the model above it, 1280x720
    // wants the model to its left.
    const bool portrait = height > width;
    for (const engine::Vector3& point : {model->transform()->position(), model->headPos->position()}) {
        const engine::Vector3 at = camera->WorldToScreenPoint(point);
        // A point behind the camera could still project inside the screen rectangle, so depth is
        // checked as well.
        EXPECT_GT(at.z, 0.0f);
        EXPECT_TRUE(screen.Contains(engine::Vector2(at.x, at.y))) << at.x << ", " << at.y;
        if (portrait) EXPECT_GT(at.y, sheet.yMax()) << "above the sheet";
        else EXPECT_LT(at.x, sheet.xMin()) << "left of the sheet";
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CreatorScreenTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1280, 720},
                                           std::pair{1920, 1080}),
                         [](const auto& info) {
                             // Yields names such as 1080x1920; gtest accepts only letters, digits
                             // and underscores here.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

using CreatorFieldsTest = CreatorScreenTest;

// The alias gives this test its own suite name, so it runs once and not per screen size; it must
// not call GetParam.
TEST_F(CreatorFieldsTest, EveryReferenceOfTheCreatorIsNamedAfterItsField) {
    OpenAt(1080, 1920);
    // Built after OpenAt because it reads through creator. The names match the fields except for
    // rectUI, whose object is called characterCreator.
    const std::pair<const engine::Component*, std::string> fields[] = {
        {creator->rectUI.get(), "characterCreator"},
        {creator->skinColorSlider.get(), "skinColorSlider"},
        {creator->hairTypeSlider.get(), "hairTypeSlider"},
        {creator->outfitsSlider.get(), "outfitsSlider"},
        {creator->hairColorPicker.get(), "hairColorPicker"},
        {creator->eyeColorPicker.get(), "eyeColorPicker"},
        {creator->eyeout.get(), "eyeout"},
        {creator->eyein.get(), "eyein"},
        {creator->smile.get(), "smile"},
        {creator->closeeye.get(), "closeeye"},
        {creator->brownout.get(), "brownout"},
        {creator->brownin.get(), "brownin"},
        {creator->audioPitch.get(), "audioPitch"},
        {creator->inputName.get(), "inputName"},
        {creator->inputDescription.get(), "inputDescription"},
    };
    for (const auto& [component, name] : fields) {
        // Stops the test before the next line dereferences a null component.
        ASSERT_NE(component, nullptr) << name << " is not set";
        EXPECT_EQ(component->gameObject()->name, name);
    }
    EXPECT_EQ(creator->toggleCardColorPrefab->name, "toggleCardColorPrefab");
    EXPECT_EQ(creator->toggleCardIndexPrefab->name, "toggleCardIndexPrefab");
    EXPECT_TRUE(creator->transform()->Find("Content/btnCreateCharacter"));
    ASSERT_TRUE(creator->testClip);
    // Every slider starts where the start menu's model is: no face weight, its own pitch.
    EXPECT_EQ(creator->smile->value(), 0.0f);
    EXPECT_EQ(creator->audioPitch->value(), 1.0f);
    // Checked last, so it also covers errors logged while the creator was opening.
    EXPECT_EQ(log().Errors(), 0);
}

}  // namespace
