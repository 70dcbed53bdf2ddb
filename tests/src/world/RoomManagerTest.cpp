/*
 * Checks how the room manager works out where a new room may go. Each test places rooms from one
 * template under the house container, then asks GetEmptyPos for the free neighbour spots or
 * CheckRoomContainPos whether a position is taken. The results depend on order: rooms are visited
 * as they were placed, and each room's neighbours in the order of the offsets given to BuildHouse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Scripts::World::HouseBuilder;
using Scripts::World::ObjectItem;

constexpr float d = 4.0f;

class RoomManagerTest : public testing_support::EngineTest {
protected:
    RoomManagerTest() {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        roomTemplate = HouseBuilder::BuildRoomTemplate("Room", "A", templates->transform());
        house = HouseBuilder::BuildHouse(nullptr, HouseBuilder::SquareNeighbours(d));
    }

    ObjectItem* Place(const Vector3& pos) { return HouseBuilder::PlaceRoom(*roomTemplate, house.roomParent, pos); }

    // Compares by index, so the order of the spots counts as well as their places. The size check
    // leaves this helper early, which keeps the loop from reading past the end of a shorter list.
    static void ExpectSpots(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_LT(Vector3::Distance(actual[i], expected[i]), 1e-4f) << "spot " << i << " is " << actual[i];
    }

    GameObject* templates = nullptr;
    ObjectItem* roomTemplate = nullptr;
    HouseBuilder::House house;
};

TEST_F(RoomManagerTest, OneRoomGivesItsFourNeighboursInConnectionOrder) {
    Place(Vector3::zero);
    ExpectSpots(house.roomManager->GetEmptyPos(), HouseBuilder::SquareNeighbours(d));
}

TEST_F(RoomManagerTest, SpotsSharedByTwoRoomsComeOnceAmongTheFirstRoomsCandidates) {
    Place(Vector3::zero);
    Place(Vector3(d, 0, d));
    ExpectSpots(house.roomManager->GetEmptyPos(), {
                                                      // first room: all four are free
                                                      Vector3(d, 0, 0),
                                                      Vector3(-d, 0, 0),
                                                      Vector3(0, 0, d),
                                                      Vector3(0, 0, -d),
                                                      // second room: (0, 0, d) and (d, 0, 0) were found already
                                                      Vector3(2 * d, 0, d),
                                                      Vector3(d, 0, 2 * d),
                                                  });
}

// A position is taken when a room or an already found spot lies closer than 0.01, so the answer
// depends on the last GetEmptyPos call.
TEST_F(RoomManagerTest, SpotsCloserThanOneHundredthAreTaken) {
    struct Case {
        Vector3 pos;
        bool taken;
    };
    Place(Vector3::zero);
    GameObject* hidden = Place(Vector3(0, 0, -d))->gameObject();
    hidden->SetActive(false);  // an inactive room still stands on its spot
    house.roomManager->GetEmptyPos();  // leaves (d, 0, 0) among the found spots

    const Case cases[] = {
        {Vector3(0.009f, 0, 0), true},       // next to a room
        {Vector3(0.02f, 0, 0), false},       // far enough from it
        {Vector3(0, 0.009f, -d), true},      // next to the inactive room
        {Vector3(d, 0, 0.009f), true},       // next to a spot found before
        {Vector3(d, 0, 0.02f), false},
        {Vector3(-0.006f, 0.006f, 0), true},  // distance is Euclidean: 0.0085
        {Vector3(-0.008f, 0.008f, 0), false},  // 0.0113
    };
    for (const Case& c : cases)
        EXPECT_EQ(house.roomManager->CheckRoomContainPos(c.pos), c.taken) << c.pos;

    // The inactive room is a room of its own too: its free neighbours are offered.
    const auto& spots = house.roomManager->GetEmptyPos();
    // The first room offers three spots, since its -z neighbour holds the hidden room. The hidden
    // room offers three more, since its +z neighbour is the first room.
    ExpectSpots(spots, {Vector3(d, 0, 0), Vector3(-d, 0, 0), Vector3(0, 0, d), Vector3(d, 0, -d), Vector3(-d, 0, -d),
                        Vector3(0, 0, -2 * d)});
}

TEST_F(RoomManagerTest, TurnedContainerTurnsTheOffsets) {
    house.roomParent->SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    Place(Vector3::zero);
    const auto& spots = house.roomManager->GetEmptyPos();
    ASSERT_EQ(spots.size(), 4u);
    // (d, 0, 0) turned a quarter about the vertical axis lies on the z axis.
    EXPECT_NEAR(spots[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(spots[0].y, 0.0f, 1e-4f);
    // The absolute value accepts either direction of the quarter turn; only the axis and the
    // length matter. Spot 2, the +z offset, must land on the x axis in the same way.
    EXPECT_NEAR(std::abs(spots[0].z), d, 1e-4f);
    EXPECT_NEAR(spots[2].z, 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(spots[2].x), d, 1e-4f);
}

TEST_F(RoomManagerTest, DestroyedRoomFreesItsSpotInTheSameFrame) {
    Place(Vector3::zero);
    GameObject* right = Place(Vector3(d, 0, 0))->gameObject();
    // Kept as a pointer because GetEmptyPos returns a reference to a list that the next call
    // refills. Its size has to be checked before that call.
    const std::vector<Vector3>* first = &house.roomManager->GetEmptyPos();
    // Each of the two rooms blocks one neighbour of the other, leaving 3 + 3 spots.
    EXPECT_EQ(first->size(), 6u);

    engine::Destroy(right);
    const std::vector<Vector3>& again = house.roomManager->GetEmptyPos();
    EXPECT_EQ(&again, first);  // the same list, refilled
    ExpectSpots(again, HouseBuilder::SquareNeighbours(d));
}

// Spots come only from the neighbours of standing rooms, so without a room not even the origin is
// offered.
TEST_F(RoomManagerTest, EmptyHouseHasNoFreeSpots) {
    EXPECT_TRUE(house.roomManager->GetEmptyPos().empty());
}

}  // namespace
