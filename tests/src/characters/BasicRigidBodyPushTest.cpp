#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Rigidbody.h"
#include "src/characters/BasicRigidBodyPush.h"
#include "tests/src/characters/WalkingFixture.h"

namespace {

using engine::Vector3;
using Scripts::Player::BasicRigidBodyPush;

// A crate half a metre wide, on a layer of its own, and the character's capsule moved into it by
// hand: sideways from just behind it, or straight down from standing on it.
class BasicRigidBodyPushTest : public testing_support::WalkingTest {
protected:
    static constexpr int kCrateLayer = 3;

    enum class Where { InFront, Underfoot };

    void Build(Where where, bool withBody = true) {
        MakeCharacter(where == Where::InFront ? Vector3::zero : Vector3(0, 0.6f, 0));
        steer->SetEnabled(false);
        push = character->AddComponent<BasicRigidBodyPush>();
        push->canPush = true;
        push->pushLayers = 1 << kCrateLayer;
        crate = Box("Crate", {0, 0.25f, where == Where::InFront ? 0.7f : 0.0f}, {0.5f, 0.5f, 0.5f});
        crate->gameObject()->layer = kCrateLayer;
        body = withBody ? crate->gameObject()->AddComponent<engine::Rigidbody>() : nullptr;
        if (body) body->mass = 2;
        Step(30);  // the crate settles on the floor
        if (body) body->SetVelocity(Vector3::zero);
        start = crate->transform()->position();
    }
    void Clear() {
        engine::Destroy(character);
        engine::Destroy(crate->gameObject());
        Step();
    }
    // The capsule's move towards the crate; the crate's velocity right after it.
    Vector3 Move(Where where) {
        capsule->Move(where == Where::InFront ? Vector3(0, 0, 0.4f) : Vector3(0, -0.3f, 0));
        return body ? body->velocity() : Vector3::zero;
    }

    BasicRigidBodyPush* push = nullptr;
    engine::BoxCollider* crate = nullptr;
    engine::Rigidbody* body = nullptr;
    Vector3 start;
};

TEST_F(BasicRigidBodyPushTest, AHitGivesTheBodyAnImpulseAlongTheWayWalked) {
    Build(Where::InFront);
    const Vector3 velocity = Move(Where::InFront);
    // 1.1 newton seconds on 2 kg, flat: 0.55 m/s along +z.
    EXPECT_NEAR(velocity.z, push->strength / body->mass, 1e-3f);
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
    Step(10);
    EXPECT_GT(crate->transform()->position().z, start.z + 0.01f);
}

TEST_F(BasicRigidBodyPushTest, RefusedPushesLeaveTheBodyAlone) {
    struct Case {
        std::string name;
        Where where;
        bool withBody;
        bool canPush;
        bool kinematic;
        int pushLayers;
    };
    const int crateLayer = 1 << kCrateLayer;
    for (const Case& c : {Case{"pushing switched off", Where::InFront, true, false, false, crateLayer},
                          Case{"kinematic body", Where::InFront, true, true, true, crateLayer},
                          Case{"layer not pushed", Where::InFront, true, true, false, 1 << 0},
                          Case{"moving down onto it", Where::Underfoot, true, true, false, crateLayer},
                          Case{"collider without a body", Where::InFront, false, true, false, crateLayer}}) {
        SCOPED_TRACE(c.name);
        Build(c.where, c.withBody);
        push->canPush = c.canPush;
        push->pushLayers = c.pushLayers;
        if (body) body->isKinematic = c.kinematic;
        int hits = 0;
        capsule->onControllerColliderHit.AddListener([&](const engine::ControllerColliderHit& hit) {
            if (hit.collider == crate) ++hits;
        });
        EXPECT_EQ(Move(c.where), Vector3::zero);
        EXPECT_GT(hits, 0);  // the crate was met, and refused
        Step(10);
        EXPECT_NEAR(Vector3::Distance(crate->transform()->position(), start), 0.0f, 1e-3f);
        Clear();
    }
}

}  // namespace
