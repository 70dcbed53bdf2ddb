// Scene 1 drawn by the window backend (offscreen in CI), with input going through SDL's own event
// queue: what a player sees and touches.
#include <gtest/gtest.h>

#ifdef CH_HAVE_WINDOW

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/automation/Hooks.h"
#include "app/scenes/GameHooks.h"
#include "engine/animation/Animator.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SystemLeakScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "tests/app/GameSceneFixture.h"
#include "tests/support/HiddenWindow.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Texture2D;
using Scripts::Player::PlayerCustomize;
using Scripts::UI::MenuGame;
using Scripts::UI::PanelQuest;

// The window size is also used by Click to turn the y axis over and by the face test to limit how
// many pixels may change.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Runs the scene in a hidden window with real drawing, so tests can compare captured frames. Where
// no OpenGL context can be made, SetUp skips the test before loading the scene; TearDown still
// runs then, and releasing the empty backend pointer does nothing.
class GameWindowTest : public testing_support::GameSceneFixture {
protected:
    void SetUp() override {
        auto opened = testing_support::OpenHiddenWindow(app(), kWidth, kHeight);
        if (!opened) GTEST_SKIP() << "no OpenGL 3.3 core context could be created here: " << opened.error().text;
        backend = std::move(opened).value();
        // Events queued while the window was opened are dropped, so the tests start with only the
        // input they push themselves.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(LoadGameScene());
    }
    void ReleaseBackend() override { backend.reset(); }

    // The event is taken by value and SDL copies it into its queue, so the caller may change and
    // reuse its own event straight away.
    static void Push(SDL_Event event) {
        const engine::SystemLeakScope sdlQueue;
        SDL_PushEvent(&event);
    }
    // A left click of the mouse at the centre of the object's screen rectangle, in window
    // coordinates (from the top), through SDL's queue.
    void Click(const GameObject* target) {
        engine::Canvas::UpdateAll();
        auto corners = static_cast<engine::RectTransform*>(target->transform())->GetWorldCorners();
        const int x = static_cast<int>((corners[0].x + corners[2].x) * 0.5f);
        // Canvas corners count y from the bottom and SDL counts it from the top: a centre at 120
        // in a window 480 high becomes 360.
        const int y = kHeight - static_cast<int>((corners[0].y + corners[2].y) * 0.5f);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
        // SDL_Event is a union, so it is cleared before the button fields are filled in. The
        // release further down reuses the press and changes only its type, which keeps button and
        // position the same.
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
        Step();
        e.type = SDL_MOUSEBUTTONUP;
        Push(e);
        Step();
    }

    // The frame as drawn now (after one more step).
    Texture2D Frame() {
        // The step lets changes made just before the call, such as a face weight or an object
        // switched on, reach the picture.
        Step();
        return backend->CaptureFrame();
    }

    // The pixels that differ between two frames of the same size: how many, and their mean
    // colour in each frame.
    struct Difference {
        int pixels = 0;
        Color meanA, meanB;
    };
    // A pixel counts as changed when its red, green and blue differences add up to more than 0.05:
    // 0.02 in each gives 0.06 and counts, 0.01 in each gives 0.03 and does not. Alpha is ignored.
    // The loops follow the size of the first frame, so the second must not be smaller.
    static Difference Compare(const Texture2D& a, const Texture2D& b) {
        Difference d;
        double sums[6] = {};
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 0.05f) continue;
                ++d.pixels;
                const float values[6] = {p.r, p.g, p.b, q.r, q.g, q.b};
                for (int i = 0; i < 6; ++i) sums[i] += values[i];
            }
        }
        // With no changed pixel there is nothing to divide by, and the mean colours keep their
        // default values.
        if (d.pixels) {
            const auto mean = [&](int i) { return static_cast<float>(sums[i] / d.pixels); };
            d.meanA = Color(mean(0), mean(1), mean(2));
            d.meanB = Color(mean(3), mean(4), mean(5));
        }
        return d;
    }

    std::unique_ptr<engine::SdlBackend> backend;
};

TEST_F(GameWindowTest, AClickOnOkInTheWindowClosesTheQuestionPanel) {
    ASSERT_TRUE(app::automation::CallHook(app::GameHooks::kQuestionPanel, "").ok());
    GameObject* dialog = PanelQuest::instance->panelQuest->gameObject();
    ASSERT_TRUE(dialog->activeSelf());
    StepSeconds(0.5f);

    // Finds the button through the panel's own reference; the click then passes through SDL, the
    // backend and the event system before it reaches it.
    Click(PanelQuest::instance->btnOk->gameObject());
    EXPECT_TRUE(log().Contains(app::GameHooks::kConfirmedLine));
    StepSeconds(0.5f);
    EXPECT_FALSE(dialog->activeSelf());
}

TEST_F(GameWindowTest, AFaceWeightChangesTheDrawnFace) {
    PlayerCustomize* model = MenuGame::instance->playerCustomize.get();
    ASSERT_TRUE(model);
    // The model breathes at rest; held still, only the face weights change what is drawn.
    auto* animator = model->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    animator->speed = 0;
    // Taken after the animation is stopped, as this frame is the reference for both comparisons.
    const Texture2D open = Frame();
    model->SetBlendShape(PlayerCustomize::kCloseEyeShape, 100.0f);
    model->SetBlendShape(PlayerCustomize::kSmileShape, 100.0f);
    const Difference changed = Compare(open, Frame());
    EXPECT_GT(changed.pixels, 100) << "closed eyes and a smile show on the face";
    // A twentieth of the 270 by 480 window is 6480 pixels, so the change must lie between 100 and
    // that.
    EXPECT_LT(changed.pixels, kWidth * kHeight / 20) << "and nothing but the face changes";

    model->SetBlendShape(PlayerCustomize::kCloseEyeShape, 0.0f);
    model->SetBlendShape(PlayerCustomize::kSmileShape, 0.0f);
    // Exactly zero is required, so any movement left in the scene, or a weight that does not go
    // back fully, fails the test.
    EXPECT_EQ(Compare(open, Frame()).pixels, 0) << "back to the first face";
}

TEST_F(GameWindowTest, TwoCharactersWithDifferentSkinColoursDrawInDifferentColours) {
    PlayerCustomize* first = MenuGame::instance->playerCustomize.get();
    ASSERT_TRUE(first && first->customizeAble);
    // The copy is placed under the same parent, so it stands where the first one does and the two
    // frames can be compared pixel by pixel.
    PlayerCustomize* second = engine::Instantiate(first, first->transform()->parent());
    // The model may have no character data yet, in which case default data is used. Both records
    // start out equal and differ only in skinIndex, so clothes or hair cannot cause the
    // difference.
    Scripts::Data::CharacterData pale = first->characterData ? *first->characterData : Scripts::Data::CharacterData{};
    Scripts::Data::CharacterData dark = pale;
    pale.skinIndex = 0;
    dark.skinIndex = 7;
    first->LoadCharacter(pale);
    second->LoadCharacter(dark);

    // Each stands alone in the same place, so the pixels that differ are their skin.
    second->gameObject()->SetActive(false);
    // Captured with only the first character active. The two then change places, so meanA below
    // belongs to the pale skin and meanB to the dark one.
    const Texture2D paleFrame = Frame();
    first->gameObject()->SetActive(false);
    second->gameObject()->SetActive(true);
    const Difference skin = Compare(paleFrame, Frame());
    // Requires a large changed area, so the mean colours do not rest on a few edge pixels.
    ASSERT_GT(skin.pixels, 1000);
    const float paleLight = skin.meanA.r + skin.meanA.g + skin.meanA.b;
    const float darkLight = skin.meanB.r + skin.meanB.g + skin.meanB.b;
    // Each sum adds three channels, so a gap of 0.6 means an average of 0.2 per channel.
    EXPECT_GT(paleLight, darkLight + 0.6f) << "pale " << paleLight << ", dark " << darkLight;
    EXPECT_GT(skin.meanB.r, skin.meanB.b) << "dark skin is still warm";
}

}  // namespace

#endif
