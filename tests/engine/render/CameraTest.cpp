/*
 * Exercises how a camera maps world points to the screen and back, which camera counts as the main
 * one, how the global screen size behaves, and how a render reports failure. The projection tests
 * send points out to the screen and bring them back as rays or points, so both directions are
 * checked against each other. Screen is static state shared between tests, so the fixture resets
 * it around them, and tests with exact pixel values set a resolution first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRender.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Screen;
using engine::Vector3;

// Finds the foot of the perpendicular from the point by a dot product, which is a true length only
// when the direction is a unit vector. For a ray from the origin along +z and the point (3, 4, 10)
// the dot is 10, the foot is (0, 0, 10) and the result is 5. The dot may be negative, so a point
// behind the origin is measured against the whole line.
float DistanceToRay(const engine::Ray& ray, const Vector3& point) {
    const Vector3 along = ray.direction * Vector3::Dot(point - ray.origin, ray.direction);
    return Vector3::Distance(ray.origin + along, point);
}

class CameraTest : public testing_support::EngineTest {
protected:
    // Reset on both sides, so a size left by an earlier test cannot get in and one set here cannot
    // get out.
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // The default tag keeps a helper camera from being picked by Camera::main(). Tests that need a
    // main camera pass the tag themselves.
    Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, AProjectedPointLiesOnTheRayCastBackThroughIt) {
    Camera* camera = MakeCamera("Cam");
    camera->transform()->SetPosition({1, 2, -10});
    // Turned about three axes and moved off the origin, so a swapped axis or a wrong rotation
    // order would show up.
    camera->transform()->SetRotation(Quaternion::Euler(10, -15, 5));
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 0}, {-3, 4, 5}, {2, -1, -6}, {0.5f, 7, 20}};
    for (bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        for (const Vector3& p : points) {
            const Vector3 screen = camera->WorldToScreenPoint(p);
            // DistanceToRay would accept a point behind the camera, so the sign of the depth has
            // to be checked separately.
            ASSERT_GT(screen.z, 0.0f) << p;
            EXPECT_LT(DistanceToRay(camera->ScreenPointToRay(screen), p), 1e-3f) << p << " ortho " << orthographic;
            // A ray leaves the depth open. Here screen.z supplies it, so the exact world point
            // must come back.
            EXPECT_LT(Vector3::Distance(camera->ScreenToWorldPoint(screen), p), 1e-3f) << p;
        }
    }
}

TEST_F(CameraTest, ScreenPointsGrowRightAndUpFromTheBottomLeft) {
    Screen::SetResolution(800, 600);
    Camera* camera = MakeCamera("Cam");
    const Vector3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    // z is the distance in front of the camera in world units, not a depth scaled to 0..1. It goes
    // negative behind the camera, as the check at z = -4 shows.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    const Vector3 upRight = camera->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 400);
    EXPECT_GT(upRight.y, 300);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -4}).z, 0);

    // The top edge of the view sits at half the vertical field of view.
    const float top = 10 * std::tan(30 * engine::Mathf::Deg2Rad);
    // Relies on a default field of view of 60 degrees: at distance 10 the top edge is 10 * tan(30)
    // = 5.77 units up, which is viewport y = 1.
    EXPECT_NEAR(camera->WorldToViewportPoint({0, top, 10}).y, 1.0f, 1e-4);
    EXPECT_NEAR(camera->aspect(), 800.0f / 600.0f, 1e-6);
    // Viewport coordinates run from 0 to 1 over the picture, so (1, 1) is the top right corner,
    // and z passes through unchanged.
    EXPECT_EQ(camera->ViewportToScreenPoint({1, 1, 0}), Vector3(800, 600, 0));

    const engine::Ray ray = camera->ScreenPointToRay({400, 300, 0});
    EXPECT_LT(Vector3::Distance(ray.direction, Vector3::forward), 1e-5f);
    // The ray starts on the near plane rather than at the camera, which stands unrotated at the
    // origin here.
    EXPECT_NEAR(ray.origin.z, camera->nearClipPlane, 1e-5);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Plain");
    Camera* first = MakeCamera("First", "MainCamera");
    Camera* second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // Disabling the component and deactivating its object both take a camera out of the running.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    engine::Destroy(first->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // The destroyed camera is gone from the lookups without a frame being stepped. The second is
    // still inactive, so the one left is "Plain".
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, TheScreenStartsPortraitAndTheBackendResizesIt) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 1080, 1920));
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 0, 1920, 1080));
    Screen::SetSafeArea({0, 40, 1920, 1000});
    // Sizes below 1 are raised to 1. A safe area that was set explicitly outlives the change of
    // resolution, while the default one above follows the screen.
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::safeArea(), engine::Rect(0, 40, 1920, 1000));
}

// A camera with a target texture measures its pixels by the target, not the screen, so its
// aspect and conversions fit the picture it draws.
TEST_F(CameraTest, ATargetTextureReplacesTheScreenForRectAndAspect) {
    Screen::SetResolution(1080, 1920);
    Camera* camera = MakeCamera("Picture");
    // The screen is portrait and the target is 200 by 100, so an aspect of 2 can come from the
    // target alone.
    camera->targetTexture = std::make_shared<engine::RenderTexture>(200, 100);
    EXPECT_EQ(camera->pixelWidth(), 200);
    EXPECT_EQ(camera->pixelHeight(), 100);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->targetTexture = nullptr;
    EXPECT_EQ(camera->pixelWidth(), 1080);
}

// Without a window nothing can draw: the camera says so instead of leaving a blank picture
// that reads as drawn.
TEST_F(CameraTest, RenderFailsWithoutATargetOrWithoutARenderer) {
    Camera* camera = MakeCamera("Picture");
    auto noTarget = camera->Render();
    ASSERT_FALSE(noTarget);
    EXPECT_EQ(noTarget.error().kind, engine::ErrorKind::Invalid);

    // Precondition for the second half: with a renderer present the next Render() could succeed.
    // The target is set first so that the missing target no longer decides the error.
    ASSERT_FALSE(engine::OffscreenRender::Available());
    camera->targetTexture = std::make_shared<engine::RenderTexture>(8, 8);
    auto headless = camera->Render();
    ASSERT_FALSE(headless);
    EXPECT_EQ(headless.error().kind, engine::ErrorKind::Unavailable);
    // A failed render must not count as a drawing.
    EXPECT_EQ(camera->targetTexture->drawCount(), 0);
}

}  // namespace
