/*
 * Checks that a Ref to a component can be asked for an interface the component implements, and
 * that it gives null for a missing interface, an empty Ref or a destroyed target. Both components
 * sit on one object, so destroying one also shows that the other's Ref is unaffected.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Ref.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// An interface a lower folder would own, and components of a higher one.
class Greeter {
public:
    virtual int Greet() = 0;

protected:
    // Protected and not virtual, so nothing can delete a component through a Greeter pointer.
    ~Greeter() = default;
};

class Talker : public Cloneable<Talker>, public Greeter {
public:
    int Greet() override { return ++greeted; }
    int greeted = 0;
};

class Mute : public Cloneable<Mute> {};

using RefInterfaceTest = testing_support::EngineTest;

TEST_F(RefInterfaceTest, AsFindsTheInterfaceOfALiveTargetOnly) {
    GameObject* go = GameObject::Create("character");
    Talker* talker = go->AddComponent<Talker>();
    Ref<Talker> toTalker = talker;
    Ref<Mute> toMute = go->AddComponent<Mute>();
    Ref<Talker> none;

    // The cast moves the pointer to the Greeter part of Talker, which is the address As must
    // return.
    ASSERT_EQ(toTalker.As<Greeter>(), static_cast<Greeter*>(talker));
    EXPECT_EQ(toTalker.As<Greeter>()->Greet(), 1);
    EXPECT_EQ(toMute.As<Greeter>(), nullptr) << "a target that does not implement it";
    EXPECT_EQ(none.As<Greeter>(), nullptr);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);

    // No frame is stepped after this, so the Ref has to read as null before any later cleanup.
    Destroy(talker);
    EXPECT_EQ(toTalker.As<Greeter>(), nullptr) << "a destroyed target reads as none at once";
    EXPECT_FALSE(toTalker);
    EXPECT_TRUE(toTalker == nullptr);
    EXPECT_TRUE(toMute) << "its sibling lives on";
}

}  // namespace
