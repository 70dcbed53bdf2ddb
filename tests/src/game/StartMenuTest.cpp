/*
 * Checks the greeting of the start menu: when each line appears, which clip the model's voice gets
 * with it, and where the speech bubble stands. The constructor builds the camera, the model, the
 * canvas and three lines with their clips, and each test then moves time forward in fixed frames.
 * A first single frame lets the menu start, and the times in the tests count from the end of that
 * frame. Lines and clips are matched by index across speakTexts, speakClip and speakClipPending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/PlayerCustomize.h"
#include "src/game/MenuGame.h"
#include "src/game/StartMenu.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using Scripts::UI::MenuGame;
using Scripts::UI::StartMenu;

// Frames of a quarter second, exact in binary, so waits end on frame boundaries.
constexpr float kFrame = 0.25f;

// The start menu over the model standing in front of the main camera.
class StartMenuTest : public testing_support::EngineTest {
protected:
    // The screen state is shared by the whole process, so it is reset before the scene is built
    // and again in the destructor. That way neither an earlier test nor a later one is affected by
    // a changed size.
    StartMenuTest() {
        engine::Screen::Reset();
        engine::BuildScope scope;
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<engine::Camera>();
        cameraObject->transform()->SetPosition({0, 1.5f, -4});

        menu = GameObject::Create("MenuGame")->AddComponent<MenuGame>();
        GameObject* modelObject = GameObject::Create("Model");
        model = modelObject->AddComponent<Scripts::Player::PlayerCustomize>();
        // Nothing here assigns the model to the menu. The first test expects menu->playerCustomize
        // to be this model after one frame.
        model->isActive = true;
        model->voiceSource = GameObject::Create("Voice", modelObject->transform())->AddComponent<engine::AudioSource>();
        model->headPos = GameObject::Create("HeadPos", modelObject->transform())->transform();
        // The head is moved 0.4 to the right of the camera's axis, so its screen position differs
        // from the centre.
        model->headPos->SetLocalPosition({0.4f, 1.8f, 0});

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* startObject = GameObject::Create("startMenu", canvas->transform());
        startObject->AddComponent<RectTransform>()->SetStretch();
        menu->startMenu = startObject;
        startMenu = startObject->AddComponent<StartMenu>();
        bubble = GameObject::Create("Bubble", startObject->transform())->AddComponent<RectTransform>();
        bubble->SetSizeDelta({600, 200});
        auto* label = GameObject::Create("messageText", bubble->transform())->AddComponent<engine::Text>();
        startMenu->messageText = label;
        for (int i = 0; i < 3; ++i) {
            startMenu->speakTexts.push_back("Line " + std::to_string(i + 1));
            // 800 samples at 8000 per second make a clip of 0.1 s, shorter than one frame. Each
            // has its own name and object, so the tests can tell by pointer which one is playing.
            startMenu->speakClip.push_back(
                engine::AudioClip::FromSamples("greeting" + std::to_string(i), std::vector<float>(800), 1, 8000).value());
        }
    }
    ~StartMenuTest() override { engine::Screen::Reset(); }

    const std::string& shown() const { return startMenu->messageText->text; }

    engine::Camera* camera = nullptr;
    MenuGame* menu = nullptr;
    Scripts::Player::PlayerCustomize* model = nullptr;
    StartMenu* startMenu = nullptr;
    RectTransform* bubble = nullptr;
};

TEST_F(StartMenuTest, LinesComeAtOneSixAndElevenSecondsEachWithItsClipAndTheLastStays) {
    Step(1, kFrame);  // the start menu starts in this frame
    EXPECT_EQ(menu->playerCustomize.get(), model);
    struct Moment {
        int frames;  // quarter seconds after the previous moment
        const char* text;
        int clip;  // the clip on the model's voice; -1: none yet
    };
    // Each change is checked from both sides, one frame before and on the frame itself. Three
    // frames reach 0.75 s with nothing shown and the fourth reaches 1 s; then 19 frames lead to
    // 5.75 s and one more to 6 s. The final 60 frames add 15 s in which the last line must stay.
    const Moment moments[] = {
        {3, "", -1},  {1, "Line 1", 0},   // 1 s
        {19, "Line 1", 0}, {1, "Line 2", 1},  // 6 s
        {19, "Line 2", 1}, {1, "Line 3", 2},  // 11 s
        {60, "Line 3", 2},
    };
    float seconds = 0;
    for (const Moment& m : moments) {
        Step(m.frames, kFrame);
        seconds += m.frames * kFrame;
        EXPECT_EQ(shown(), m.text) << seconds << " s after the start";
        const engine::AudioClip* expected = m.clip < 0 ? nullptr : startMenu->speakClip[m.clip].get();
        EXPECT_EQ(model->voiceSource->clip.get(), expected) << seconds << " s after the start";
    }
}

TEST_F(StartMenuTest, ALineWhoseClipIsOnItsWayWaitsForItAndIsThenSpokenWithIt) {
    // The flag has the same index as the clip. The clip already in the slot is only a placeholder
    // while the flag is set and must not be played.
    startMenu->speakClipPending = {true, false, false};
    const auto placeholder = startMenu->speakClip[0];
    Step(1, kFrame);
    Step(8, kFrame);  // 2 s: the first line is overdue
    EXPECT_EQ(shown(), "") << "not shown without its voice while the voice is on its way";
    EXPECT_EQ(model->voiceSource->clip.get(), nullptr);

    const auto spoken = engine::AudioClip::FromSamples("spoken", std::vector<float>(800, 0.5f), 1, 8000).value();
    // The clip is put in place before the flag is cleared, so the menu never sees a slot marked
    // ready that still holds the placeholder.
    startMenu->speakClip[0] = spoken;
    startMenu->speakClipPending[0] = false;
    Step(1, kFrame);
    EXPECT_EQ(shown(), "Line 1");
    EXPECT_EQ(model->voiceSource->clip, spoken);
    EXPECT_NE(spoken, placeholder);
    // 20 frames are 5 s, the usual distance between lines, counted from the frame in which the
    // late line appeared.
    Step(20, kFrame);
    EXPECT_EQ(shown(), "Line 2") << "the next line keeps its interval from the one that waited";
}

TEST_F(StartMenuTest, AClipThatNeverArrivesHoldsItsLineOnlyForTheWaitLimit) {
    startMenu->speakClipPending = {true, false, false};
    Step(1, kFrame);
    Step(4, kFrame);  // 1 s: due, and waiting from here
    // The limit in frames, taken from the menu's own constant so that the test follows a change of
    // it.
    const int waitFrames = static_cast<int>(StartMenu::kClipWait / kFrame);
    // Stops one frame short of the limit, where the line must still be held back. The two frames
    // after it go one past the limit, which leaves room for the frame in which the waiting began.
    Step(waitFrames - 1, kFrame);
    EXPECT_EQ(shown(), "");
    Step(2, kFrame);
    EXPECT_EQ(shown(), "Line 1");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "greeting line 1 .*not ready"));
}

TEST_F(StartMenuTest, TheGreetingRunsOnceEvenWhenTheMenuIsShownAgain) {
    Step(1, kFrame);
    Step(8, kFrame);  // 2 s: the first line is up
    ASSERT_EQ(shown(), "Line 1");
    menu->startMenu->SetActive(false);
    // Hidden for 5 s, long enough for the second line to have come due in the meantime.
    Step(20, kFrame);
    menu->startMenu->SetActive(true);
    // 20 s, in which both remaining lines would appear if the greeting continued or began anew.
    Step(80, kFrame);
    EXPECT_EQ(shown(), "Line 1") << "neither continued nor started again";
}

TEST_F(StartMenuTest, TheBubbleIsPutByTheModelsHeadOnScreen) {
    Step(1, kFrame);
    // The expected place is worked out from the head's world position through the same camera, so
    // no pixel numbers are fixed here.
    const Vector3 head = camera->WorldToScreenPoint(model->headPos->position());
    Step(2, kFrame);
    const Vector3 placed = bubble->position();
    EXPECT_NEAR(placed.x, head.x, 0.5f);
    EXPECT_NEAR(placed.y, head.y, 0.5f);
    // Makes the test meaningful: with the head in the centre, a bubble that was never moved could
    // match as well.
    EXPECT_GT(head.x, engine::Screen::width() / 2.0f) << "the head stands right of the centre";
}

}  // namespace
