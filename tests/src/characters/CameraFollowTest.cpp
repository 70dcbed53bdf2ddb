/*
 * Checks how a set of follow cameras is switched by axis and by button, and how it is registered
 * and fitted to the screen. The constructor wires three cameras to one target and activates the
 * set, which registers it as CameraFollow::instance before any frame runs. Tests then change
 * cameraIndex through the set's methods and use Shown to see which camera is enabled.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "src/characters/CameraFollow.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using Scripts::Player::CameraFollow;

// Three follow cameras behind one camera target, the second shown first.
class CameraFollowTest : public testing_support::EngineTest {
protected:
    CameraFollowTest() {
        target = GameObject::Create("CameraTarget")->transform();
        target->SetPosition({1, 1.5f, 0});
        GameObject* holder = GameObject::Create("CameraFollow");
        // The holder stays inactive until the cameras, index and target are filled in, so the set
        // does not wake up with empty fields.
        holder->SetActive(false);
        follow = holder->AddComponent<CameraFollow>();
        for (int i = 0; i < 3; ++i)
            follow->cameraFollows.emplace_back(
                GameObject::Create("Follow" + std::to_string(i), holder->transform())->AddComponent<engine::VirtualCamera>());
        follow->cameraIndex = 1;
        follow->cameraTarget = target;
        holder->SetActive(true);
    }
    ~CameraFollowTest() override { engine::Screen::Reset(); }

    // Returns -1 when no camera is enabled and -2 when several are, so comparing with an index
    // also proves that just one is on.
    int Shown() const {
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (follow->cameraFollows[i]->enabled()) shown = shown == -1 ? i : -2;
        return shown;
    }

    engine::Transform* target = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, RegistersFollowsTheTargetAndShowsItsFirstCameraAfterTheFrame) {
    EXPECT_EQ(CameraFollow::instance.get(), follow);
    for (const auto& camera : follow->cameraFollows) EXPECT_EQ(camera->follow.get(), target);
    Step();
    EXPECT_EQ(Shown(), 1);
    follow->cameraFollows[1]->UpdatePose();
    EXPECT_EQ(follow->cameraFollows[1]->transform()->position(), engine::Vector3(1, 1.5f, -3));
}

TEST_F(CameraFollowTest, AxisStepsOnceASecondAndStopsAtTheEnds) {
    Step();
    struct Case {
        float value;
        float waitBefore;
        int shown;
    };
    // Positive steps to the previous camera, negative to the next; within a second nothing.
    for (const Case& c : {Case{1, 0, 0}, Case{1, 0.5f, 0}, Case{1, 0.6f, 0}, Case{-1, 0.5f, 0}, Case{-1, 0.6f, 1},
                          Case{0, 1.1f, 1}, Case{-1, 1.1f, 2}, Case{-1, 1.1f, 2}}) {
        // A call at the end of the row still uses up the second: the one at 1.1 s stays at camera
        // 0, so -1 is refused at 1.6 s and steps to camera 1 only at 2.2 s.
        StepSeconds(c.waitBefore);
        follow->ChangeCameraByAxis(c.value);
        EXPECT_EQ(Shown(), c.shown) << "value " << c.value << " after " << c.waitBefore << " s";
    }
}

TEST_F(CameraFollowTest, AxisOneTwiceWithinASecondChangesOnceAndStaysAtTheFirst) {
    Step();
    follow->ChangeCameraByAxis(1);
    follow->ChangeCameraByAxis(1);
    EXPECT_EQ(follow->cameraIndex, 0);
    StepSeconds(1.1f);
    follow->ChangeCameraByAxis(1);
    EXPECT_EQ(follow->cameraIndex, 0);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(CameraFollowTest, ButtonCyclesAndWrapsFromTheLastToTheFirst) {
    Step();
    follow->ChangeCameraByButton();
    EXPECT_EQ(Shown(), 2);
    follow->ChangeCameraByButton();
    EXPECT_EQ(Shown(), 2) << "within the second";
    // The refused press left camera 2 shown, so after the wait the next one wraps to 0.
    StepSeconds(1.1f);
    follow->ChangeCameraByButton();
    EXPECT_EQ(Shown(), 0);
}

TEST_F(CameraFollowTest, ShoulderOffsetFitsTheAspectOnlyOnTheFirstCamera) {
    engine::Screen::SetResolution(1920, 1080);
    follow->CheckCameraShoulderView();
    EXPECT_EQ(follow->cameraFollows[0]->shoulderOffset, engine::Vector3::zero) << "camera 1 is shown";
    follow->cameraIndex = 0;
    follow->CheckCameraShoulderView();
    EXPECT_NEAR(follow->cameraFollows[0]->shoulderOffset.x, 0.9f, 1e-4f);
    engine::Screen::SetResolution(1080, 1920);
    follow->CheckCameraShoulderView();
    // The offset is 0.9 at 16:9 and scales with the aspect: 1080 / 1920 = 0.5625 gives about
    // 0.285.
    EXPECT_NEAR(follow->cameraFollows[0]->shoulderOffset.x, 0.5625f / 1.7777778f * 0.9f, 1e-4f);
}

TEST_F(CameraFollowTest, DestroyedSetClearsTheInstance) {
    engine::Destroy(follow->gameObject());
    EXPECT_EQ(CameraFollow::instance.get(), nullptr);
}

}  // namespace
