/*
 * Asks a seeker for paths and checks what reaches the caller's callback and the follower on the
 * same object. StartPath() finishes the search and both deliveries before it returns, callback
 * first, follower second. The grid has to be scanned after the last block is placed.
 */
#include <gtest/gtest.h>

#include "engine/nav/AIPath.h"
#include "engine/nav/Seeker.h"
#include "tests/engine/nav/GridWorld.h"

using engine::Path;
using engine::Vector3;

namespace {

class SeekerTest : public nav_testing::GridWorld {
protected:
    SeekerTest() {
        engine::GameObject* walker = engine::GameObject::Create("Walker");
        seeker = walker->AddComponent<engine::Seeker>();
        follower = walker->AddComponent<engine::AIPath>();
        grid->Scan();
    }
    engine::Seeker* seeker = nullptr;
    engine::AIPath* follower = nullptr;
};

TEST_F(SeekerTest, ThePathArrivesInTheSameCallAndTheFollowerWalksIt) {
    // Cell (5, 4) lies on the straight row between the two ends, so the path has to bend.
    Block(5, 4);
    grid->Scan();
    int calls = 0;
    Path delivered;
    seeker->StartPath(At(2, 4), At(8, 4), [&](const Path& path) {
        ++calls;
        delivered = path;
        // The follower gets it after the caller.
        EXPECT_FALSE(follower->hasPath());
    });
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(delivered.error);
    EXPECT_EQ(delivered.vectorPath, grid->FindPath(At(2, 4), At(8, 4)).vectorPath);
    EXPECT_EQ(seeker->lastPath().vectorPath, delivered.vectorPath);
    EXPECT_TRUE(follower->hasPath());
    StepSeconds(4.0f);
    EXPECT_TRUE(follower->reachedEndOfPath());
}

TEST_F(SeekerTest, NoLiveGridDeliversAnErrorAndTheFollowerStands) {
    seeker->StartPath(At(2, 4), At(8, 4));
    // The follower must hold a path first, or the check that the failed request takes it away
    // would prove nothing.
    ASSERT_TRUE(follower->hasPath());
    grid->gameObject()->SetActive(false);
    bool error = false;
    seeker->StartPath(At(2, 4), At(8, 4), [&](const Path& path) { error = path.error; });
    EXPECT_TRUE(error);
    EXPECT_FALSE(follower->hasPath());
    EXPECT_TRUE(log().Contains("no walking grid"));
}

TEST_F(SeekerTest, ACallbackThatDestroysTheWalkerEndsTheHandOver) {
    seeker->StartPath(At(2, 4), At(8, 4), [&](const Path&) { engine::Destroy(seeker->gameObject()); });
    // The follower's memory lasts until the frame ends; it must not have been handed the path.
    EXPECT_FALSE(follower->hasPath());
    // Running on past the destruction shows that later frames cope with the walker being gone.
    Step(2);
}

}  // namespace
