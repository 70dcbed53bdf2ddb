/*
 * Spins an object for a second and compares its axes before and after, which tells a turn about
 * its own forward axis from one about a world axis.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"
#include "src/characters/Rotate.h"
#include "tests/src/characters/SmallComponentsFixture.h"

namespace {

class RotateTest : public testing_support::SmallComponentsTest {};

TEST_F(RotateTest, TurnsAboutItsOwnForwardAxisAtItsSpeed) {
    Rotate* spin = nullptr;
    {
        engine::BuildScope scope;
        engine::GameObject* coin = engine::GameObject::Create("coin");
        // Pitched by 90 degrees, its forward no longer lies along world z, so a spin about the
        // world axis would move forward and fail.
        coin->transform()->SetLocalEulerAngles({90, 0, 0});
        spin = coin->AddComponent<Rotate>();
        spin->rotateSpeed = 90.0f;
    }
    Step();
    EXPECT_EQ(spin->_rotate, engine::Vector3(0, 0, 90));
    const engine::Vector3 forward = spin->transform()->forward();
    const engine::Vector3 up = spin->transform()->up();
    StepSeconds(1.0f);
    // A quarter turn a second about forward: forward stays, up turns a quarter about it.
    EXPECT_NEAR(engine::Vector3::Distance(spin->transform()->forward(), forward), 0.0f, 1e-3f);
    const float turned = engine::Vector3::Angle(spin->transform()->up(), up);
    EXPECT_NEAR(turned, 90.0f, 4.0f);
}

}  // namespace
