/*
 * Checks how a camera is steered by virtual cameras. VirtualCamera::Winner() settles which view
 * counts, by priority and then by latest activation, and the brain moves the real camera to that
 * view as frames are stepped, either at once or by an eased blend. The tests create or switch
 * views, call Step() and read the camera, so a change of view shows only after a step. Time
 * advances by whole frames, which makes the expected blend positions exact enough to compare.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Ease.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::CameraBrain;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::VirtualCamera;

// Frames of a quarter second, exact in binary, so blend times land on frame boundaries.
constexpr float kFrame = 0.25f;

class VirtualCameraTest : public testing_support::EngineTest {
protected:
    // Camera and brain sit on the same object, and both exist before a test body creates its first
    // view.
    VirtualCameraTest() {
        GameObject* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }

    // A new view counts as just activated, so at equal priority it beats the earlier ones. Tests
    // start a blend simply by making another view.
    VirtualCamera* MakeView(const char* name, Vector3 position, float fov, bool active = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* view = go->AddComponent<VirtualCamera>();
        view->fieldOfView = fov;
        go->SetActive(active);
        return view;
    }

    Vector3 cameraPosition() const { return camera->transform()->position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, TheFirstViewIsTakenAtOnceAndALaterOneIsBlendedToWithEaseInOut) {
    MakeView("Near", {0, 0, 0}, 40);
    Step(1, kFrame);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(cameraPosition(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);

    VirtualCamera* far = MakeView("Far", {10, 0, 0}, 80);
    Step(2, kFrame);  // a quarter of the default 2 s
    // Two frames are 0.5 s of 2 s, so the progress is 0.25. The sine ease turns that into about
    // 0.146, which puts x near 1.46 and the field of view near 45.9.
    const float quarter = engine::EvaluateEase(engine::Ease::InOutSine, 0.25f);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_EQ(brain->activeView(), far);
    EXPECT_NEAR(cameraPosition().x, 10 * quarter, 1e-4f);
    EXPECT_LT(cameraPosition().x, 2.5f) << "eased in: slower than linear at the start";
    EXPECT_NEAR(camera->fieldOfView, 40 + 40 * quarter, 1e-3f);

    Step(2, kFrame);  // halfway: the ease is symmetric
    EXPECT_NEAR(cameraPosition().x, 5, 1e-4f);
    // Brings the blend to 7 frames, or 1.75 s. The eighth completes it.
    Step(3, kFrame);
    EXPECT_TRUE(brain->isBlending()) << "still short of 2 s";
    Step(1, kFrame);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(cameraPosition(), Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);

    // Once arrived the camera follows the view as it moves.
    far->transform()->SetPosition({12, 1, 0});
    Step(1, kFrame);
    EXPECT_EQ(cameraPosition(), Vector3(12, 1, 0));
}

TEST_F(VirtualCameraTest, AViewsOwnBlendTimeOverridesTheDefaultAndZeroCuts) {
    MakeView("A", {0, 0, 0}, 60);
    Step(1, kFrame);
    VirtualCamera* quick = MakeView("Quick", {4, 0, 0}, 60);
    // The time is taken from the view being entered. 0.5 s is two frames, so after one the ease
    // stands at its midpoint and x is 2.
    quick->blendTime = 0.5f;
    Step(1, kFrame);
    EXPECT_NEAR(cameraPosition().x, 2, 1e-4f);
    Step(1, kFrame);
    EXPECT_EQ(cameraPosition(), Vector3(4, 0, 0));
    EXPECT_FALSE(brain->isBlending());

    VirtualCamera* cut = MakeView("Cut", {-4, 0, 0}, 60);
    // With zero the camera lands on the view in the first frame, with no blend reported.
    cut->blendTime = 0;
    Step(1, kFrame);
    EXPECT_EQ(cameraPosition(), Vector3(-4, 0, 0));
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(VirtualCameraTest, HigherPriorityWinsAndEqualPrioritiesGoToTheLatestActivated) {
    VirtualCamera* a = MakeView("A", {1, 0, 0}, 60);
    VirtualCamera* b = MakeView("B", {2, 0, 0}, 60);
    EXPECT_EQ(VirtualCamera::Winner(), b) << "equal priority: the one activated last";

    // Switching off and on again renews the activation order, which moves A ahead of B.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(VirtualCamera::Winner(), a) << "activated again, so it is the latest";

    // Takes effect on the next query without a new activation, and outweighs the later activation
    // of A.
    b->priority = 20;
    EXPECT_EQ(VirtualCamera::Winner(), b);
    b->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Winner(), a) << "a disabled view does not count";
    a->gameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Winner(), nullptr);
}

TEST_F(VirtualCameraTest, WithNoViewTheCameraHoldsAndAnInterruptedBlendNeverJumps) {
    VirtualCamera* a = MakeView("A", {0, 0, 0}, 60);
    Step(1, kFrame);
    VirtualCamera* b = MakeView("B", {8, 0, 0}, 60);
    Step(4, kFrame);  // halfway to B
    EXPECT_NEAR(cameraPosition().x, 4, 1e-4f);

    // Both go off before the next step. With a step in between, A would win for a frame and a
    // blend towards it would begin.
    b->gameObject()->SetActive(false);
    a->gameObject()->SetActive(false);
    Step(3, kFrame);
    EXPECT_EQ(brain->activeView(), nullptr);
    EXPECT_NEAR(cameraPosition().x, 4, 1e-4f) << "no view: the camera stays where it was";

    // Back to A: a new blend that starts where the camera stands, not at B or A.
    a->gameObject()->SetActive(true);
    Step(1, kFrame);
    // One frame is 0.25 s of 2 s, so the progress is 0.125. The blend runs from x = 4 to 0, hence
    // 4 - 4 * p.
    const float p = engine::EvaluateEase(engine::Ease::InOutSine, 0.125f);
    EXPECT_NEAR(cameraPosition().x, 4 - 4 * p, 1e-4f);
    // Eight frames in total: the new blend takes the full 2 s although it covers half the
    // distance.
    Step(7, kFrame);
    EXPECT_EQ(cameraPosition(), Vector3(0, 0, 0));
}

}  // namespace
