// The start menu as a player sees it in a tall phone-like window and in a wide one: the whole
// character on screen, clear of the title, the speech bubble and the Create button.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "app/automation/Hooks.h"
#include "app/scenes/GameHooks.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "tests/app/GameSceneFixture.h"

namespace {

using engine::Vector3;

// A rectangle in screen pixels from the bottom left.
struct Box {
    // The edges start inverted, left and bottom at the largest float and right and top at the most
    // negative, so the first Add sets all four. Until then the box overlaps nothing, because left
    // < o.right cannot hold.
    float left = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::max();
    float right = -std::numeric_limits<float>::max(), top = -std::numeric_limits<float>::max();
    void Add(float x, float y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x
    // = 540 is clear of one starting at 540.
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    std::string Str() const {
        return "[" + std::to_string(left) + ", " + std::to_string(bottom) + " .. " + std::to_string(right) + ", " +
               std::to_string(top) + "]";
    }
};

struct WindowSize {
    int width, height;
};

// GameSceneFixture already brings the gtest base class, so the window size is added through
// WithParamInterface alone; TestWithParam would bring in a second testing::Test.
class StartMenuLayoutTest : public testing_support::GameSceneFixture, public testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        // The size is set before the backend is made and the scene loaded, so both start with this
        // window's shape.
        engine::Screen::SetResolution(GetParam().width, GetParam().height);
        backend = std::make_unique<engine::HeadlessBackend>(app());
        ASSERT_TRUE(LoadGameScene());
        Step(90);  // the greeting's first line is up, the camera settled
        engine::Canvas::UpdateAll();
    }
    void ReleaseBackend() override { backend.reset(); }

    static Box OnScreen(const std::string& path) {
        const engine::GameObject* start = Scripts::UI::MenuGame::instance->startMenu.get();
        // The path is looked up below the start menu and must name a UI object, as the cast to
        // RectTransform is unchecked; a null result stays null through it.
        auto* rect = static_cast<engine::RectTransform*>(start->transform()->Find(path));
        Box box;
        if (!rect) return box;
        // The corners are taken as screen pixels as they stand, with no camera in between, and so
        // can be compared with the projected character.
        for (const Vector3& corner : rect->GetWorldCorners()) box.Add(corner.x, corner.y);
        return box;
    }

    // Every corner of every mesh the character draws, seen by the main camera.
    static Box Character() {
        const auto* model = Scripts::UI::MenuGame::instance->playerCustomize.get();
        const engine::Camera* camera = engine::Camera::main();
        Box box;
        auto add = [&](const engine::Mesh& mesh, const engine::Transform& at) {
            const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
            for (int c = 0; c < 8; ++c) {
                // The bits of c pick a corner: bit 0 chooses x, bit 1 y and bit 2 z, so c = 5
                // gives hi.x, lo.y, hi.z. All eight are projected because, after rotation and
                // perspective, the outermost one on screen is not known beforehand.
                const Vector3 p = camera->WorldToScreenPoint(
                    at.TransformPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z}));
                box.Add(p.x, p.y);
            }
        };
        // Skinned and plain meshes sit on different component types, so both are gathered into the
        // one box; a component without a mesh adds nothing.
        for (auto* r : model->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            if (r->sharedMesh()) add(*r->sharedMesh(), *r->transform());
        for (auto* f : model->GetComponentsInChildren<engine::MeshFilter>())
            if (f->sharedMesh) add(*f->sharedMesh, *f->transform());
        return box;
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
};

TEST_P(StartMenuLayoutTest, TheWholeCharacterIsInFrameAndClearOfTheInterface) {
    // Stops here when the scene has no menu or model, since the helpers below dereference the menu
    // unchecked.
    ASSERT_TRUE(Scripts::UI::MenuGame::instance && Scripts::UI::MenuGame::instance->playerCustomize);
    const Box character = Character();
    const Box title = OnScreen("textTitle");
    const Box bubble = OnScreen("Bubble");
    const Box create = OnScreen("btnCreate");
    // Initialised in member order: left, bottom, right, top. Screen y grows upward, so top is the
    // window's height.
    const Box screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    SCOPED_TRACE("character " + character.Str() + ", title " + title.Str() + ", bubble " + bubble.Str() + ", create " +
                 create.Str());

    // At 1080x1920 these four keep the character within 0 to 1080 across and 0 to 1920 up. The
    // closing height check then asks for more than 640 pixels, which a box with no mesh in it
    // cannot meet.
    EXPECT_GE(character.left, screen.left);
    EXPECT_LE(character.right, screen.right);
    EXPECT_GE(character.bottom, screen.bottom) << "the feet are in frame";
    EXPECT_LE(character.top, screen.top);
    EXPECT_FALSE(character.Overlaps(create)) << "Create does not sit over the character";
    EXPECT_FALSE(character.Overlaps(title));
    EXPECT_FALSE(bubble.Overlaps(title)) << "the title stays readable";
    EXPECT_FALSE(bubble.Overlaps(create));
    for (const Box* ui : {&title, &bubble, &create}) {
        EXPECT_GE(ui->left, screen.left);
        EXPECT_LE(ui->right, screen.right);
        EXPECT_GE(ui->bottom, screen.bottom);
        EXPECT_LE(ui->top, screen.top);
    }
    // The character is not lost in the room: at least a third of the screen's height.
    EXPECT_GT(character.top - character.bottom, screen.top / 3.0f);
}

TEST_P(StartMenuLayoutTest, AQuestionOfFourHundredCharactersIsShownWholeAboveItsButtons) {
    std::string question;
    while (question.size() < 400) question += "Shall we build the kitchen now and spend the coins? ";
    // The sentence is 52 characters with its trailing space, so the loop stops at eight copies,
    // 416 characters, and this cuts back to exactly 400, in the middle of a word.
    question.resize(400);
    ASSERT_TRUE(app::automation::CallHook(app::GameHooks::kQuestionPanel, question).ok());
    StepSeconds(0.6f);  // the dialog has scaled up
    engine::Canvas::UpdateAll();
    auto* quest = Scripts::UI::PanelQuest::instance.get();
    ASSERT_TRUE(quest && quest->contentText);
    const engine::TextLayoutResult& laid = quest->contentText->layout();
    // The corners compared below are those of the text's rectangle, not of its letters, so text
    // cut short to fit would pass them; this count catches that.
    EXPECT_EQ(laid.truncatedChars, 0) << "every character is shown";
    Box text, dialog;
    for (const Vector3& c : quest->contentText->rectTransform()->GetWorldCorners()) text.Add(c.x, c.y);
    for (const Vector3& c : quest->panelQuest->rectUI->GetWorldCorners()) dialog.Add(c.x, c.y);
    for (const engine::Button* button : {quest->btnOk.get(), quest->BtnCancel.get()}) {
        // A new box for each button: Add only grows a box, so a shared one would span both buttons
        // and the gap between them.
        Box b;
        for (const Vector3& c : static_cast<const engine::RectTransform*>(button->transform())->GetWorldCorners()) b.Add(c.x, c.y);
        EXPECT_FALSE(text.Overlaps(b)) << "no button covers the text: " << text.Str() << " / " << b.Str();
    }
    EXPECT_GE(dialog.bottom, 0.0f);
    EXPECT_LE(dialog.top, static_cast<float>(GetParam().height)) << "the dialog stays on screen";
}

// Both tests run once per size, ten runs in all. Three sizes are 9:16 portrait and two are 16:9
// landscape, so each shape is tried at more than one pixel scale.
INSTANTIATE_TEST_SUITE_P(Windows, StartMenuLayoutTest,
                         testing::Values(WindowSize{1080, 1920}, WindowSize{720, 1280}, WindowSize{1280, 720},
                                         WindowSize{540, 960}, WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             // gtest takes only letters, digits and underscores in a parameter
                             // name and needs each name to be unique, hence the plain 1080x1920
                             // form.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
