/*
 * Checks that a house survives being turned into a record and built again. GetRoomData collects
 * the active rooms under the container into RoomData, and LoadRoomData replaces the standing rooms
 * with new ones made from the catalogue, matching each record by its key. Both leave the current
 * rooms in listRoom, which the tests compare with the container and the returned list. The last
 * two tests need no scene: they check the angle helpers, since saved rotations are stored as Euler
 * angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "src/world/HouseBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using Scripts::Data::Item;
using Scripts::Data::RoomData;
using Scripts::Data::Value3;
using Scripts::World::HouseBuilder;
using Scripts::World::ObjectItem;
using Scripts::World::WorldBuild;

class WorldBuildTest : public testing_support::EngineTest {
protected:
    WorldBuildTest() {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        hall = HouseBuilder::BuildRoomTemplate("Hall", "08012026101500", templates->transform());
        kitchen = HouseBuilder::BuildRoomTemplate("Kitchen", "08012026101600", templates->transform());
        catalogue = HouseBuilder::Catalogue({hall, kitchen});
        house = HouseBuilder::BuildHouse(nullptr, HouseBuilder::SquareNeighbours(4));
    }

    // The reference is to the component in the current house, so it is valid only while that house
    // stands.
    WorldBuild& world() { return *house.worldBuild; }

    GameObject* templates = nullptr;
    ObjectItem* hall = nullptr;
    ObjectItem* kitchen = nullptr;
    std::shared_ptr<Scripts::Data::ItemsAble> catalogue;
    HouseBuilder::House house;
};

// Angles are equal when they name the same turn: 0 and 359.9999 are neighbours.
void ExpectSameAngles(const Value3& a, const Value3& b) {
    const float pa[] = {a.x, a.y, a.z}, pb[] = {b.x, b.y, b.z};
    for (int i = 0; i < 3; ++i) {
        // Takes the shorter way round the circle. For 0 and 359.9999 the difference is 359.9999,
        // and 360 minus that is about 0.0001, which passes.
        float diff = std::fmod(std::abs(pa[i] - pb[i]), 360.0f);
        EXPECT_LT(std::min(diff, 360.0f - diff), 1e-3f) << "axis " << i << ": " << pa[i] << " vs " << pb[i];
    }
}

TEST_F(WorldBuildTest, SavedItemsCarryKeyPlacementAndContainerName) {
    house.worldBuild->transform()->SetLocalPosition(Vector3(1, 2, 3));
    HouseBuilder::PlaceRoom(*kitchen, house.roomParent, Vector3(0, 0, 0));
    ObjectItem* turned = HouseBuilder::PlaceRoom(*hall, house.roomParent, Vector3(4, 0, 0), -90);
    // Negative angles are given on purpose to a room whose record must hold 0 to 360: -30, -90 and
    // -10 are expected back as 330, 270 and 350.
    turned->transform()->SetLocalRotation(Quaternion::Euler(-30, -90, -10));
    HouseBuilder::PlaceRoom(*hall, house.roomParent, Vector3(0, 0, 4))->gameObject()->SetActive(false);

    const RoomData data = world().GetRoomData();
    ASSERT_TRUE(data.position);
    EXPECT_EQ(*data.position, (Value3{1, 2, 3}));
    ASSERT_TRUE(data.items);
    // Only active rooms are part of the house that is saved.
    ASSERT_EQ(data.items->size(), 2u);
    // Saving also refreshes listRoom, and the inactive room is left out of it too.
    EXPECT_EQ(world().listRoom.size(), 2u);
    for (const auto& item : *data.items) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->objectType, Scripts::World::ObjectType::item);
        EXPECT_EQ(item->parent, "Rooms");
        ASSERT_TRUE(item->euler);
        for (float angle : {item->euler->x, item->euler->y, item->euler->z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
    }
    // Records follow the order of placement: the kitchen was placed first, then the turned hall.
    EXPECT_EQ((*data.items)[0]->itemIndex, "08012026101600");
    EXPECT_EQ((*data.items)[1]->itemIndex, "08012026101500");
    EXPECT_EQ(*(*data.items)[1]->position, (Value3{4, 0, 0}));
    ExpectSameAngles(*(*data.items)[1]->euler, Value3{330, 270, 350});
}

TEST_F(WorldBuildTest, SaveThenLoadGivesTheSameHouse) {
    const struct {
        ObjectItem* source;
        Vector3 pos;
        Vector3 euler;
    } rooms[] = {
        {hall, Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {kitchen, Vector3(4, 0, 0), Vector3(0, 270, 0)},
        {hall, Vector3(4, 0, 4), Vector3(10, 200, 359.5f)},
        {kitchen, Vector3(-4, 0.25f, 0), Vector3(350, 45, 90)},
    };
    // A Ref turns false once its object is destroyed, so the old rooms can be checked after
    // loading without touching dead pointers.
    std::vector<Ref<GameObject>> before;
    for (const auto& r : rooms) {
        ObjectItem* room = HouseBuilder::PlaceRoom(*r.source, house.roomParent, r.pos);
        room->transform()->SetLocalEulerAngles(r.euler);
        before.emplace_back(room->gameObject());
    }
    const RoomData saved = world().GetRoomData();

    // Moves the house away after saving, so that finding it back at the origin proves that loading
    // applied the saved position.
    house.worldBuild->transform()->SetLocalPosition(Vector3(9, 9, 9));
    const std::vector<Ref<ObjectItem>> built = world().LoadRoomData(saved, *catalogue);

    // The old rooms are gone at once; only the rebuilt ones stand in the container.
    for (const auto& old : before) EXPECT_FALSE(old);
    // Four and not eight: the old rooms must leave the container during the load, not at the end
    // of the frame.
    ASSERT_EQ(house.roomParent->childCount(), 4);
    ASSERT_EQ(built.size(), 4u);
    ASSERT_EQ(world().listRoom.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The returned list, listRoom and the container's children must agree index by index. This
        // holds here because no record is skipped.
        EXPECT_EQ(built[i].get(), world().listRoom[i].get());
        EXPECT_EQ(built[i]->transform(), house.roomParent->GetChild(i));
    }
    EXPECT_EQ(house.worldBuild->transform()->localPosition(), Vector3(0, 0, 0));

    const RoomData again = world().GetRoomData();
    ASSERT_EQ(again.items->size(), saved.items->size());
    for (size_t i = 0; i < saved.items->size(); ++i) {
        const Item& a = *(*saved.items)[i];
        const Item& b = *(*again.items)[i];
        EXPECT_EQ(a.itemIndex, b.itemIndex);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.parent, b.parent);
        // Angles pass through a quaternion on the way, so they are compared as turns within a
        // tolerance, while positions must match exactly.
        ExpectSameAngles(*a.euler, *b.euler);
    }
}

TEST_F(WorldBuildTest, RoomWithUnknownKeyIsSkippedAndTheOthersKeepTheirPlace) {
    RoomData data;
    data.position = Value3{};
    data.items = std::vector<std::optional<Item>>{
        Item{{}, "08012026101500", Value3{0, 0, 0}, Value3{}, "Rooms"},
        Item{{}, "gone", Value3{4, 0, 0}, Value3{}, "Rooms"},
        std::nullopt,
        Item{{}, "08012026101600", Value3{8, 0, 0}, Value3{}, "Rooms"},
    };
    const auto built = world().LoadRoomData(data, *catalogue);

    // The result has one slot per record, with an empty Ref for the unknown key and for the
    // missing record, so indices still match the saved list. The container and listRoom hold only
    // the two rooms that were built.
    ASSERT_EQ(built.size(), 4u);
    EXPECT_TRUE(built[0]);
    EXPECT_FALSE(built[1]);
    EXPECT_FALSE(built[2]);
    ASSERT_TRUE(built[3]);
    EXPECT_EQ(built[3]->itemIndex, "08012026101600");
    EXPECT_EQ(built[3]->transform()->localPosition(), Vector3(8, 0, 0));
    EXPECT_EQ(house.roomParent->childCount(), 2);
    EXPECT_EQ(world().listRoom.size(), 2u);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "'gone'.*skipped"));
}

// A missing list differs from an empty one: the load gives up before changing anything, so neither
// the room nor the house position is touched, and one warning is logged.
TEST_F(WorldBuildTest, RecordWithoutRoomListLeavesTheHouseStanding) {
    GameObject* room = HouseBuilder::PlaceRoom(*hall, house.roomParent, Vector3::zero)->gameObject();
    RoomData data;
    data.position = Value3{5, 5, 5};
    world().LoadRoomData(data, *catalogue);
    EXPECT_EQ(house.roomParent->childCount(), 1);
    EXPECT_EQ(house.roomParent->GetChild(0)->gameObject(), room);
    EXPECT_EQ(house.worldBuild->transform()->localPosition(), Vector3::zero);
    EXPECT_EQ(log().Warnings(), 1);
}

TEST(WorldBuildRotation, AnglesApplyZThenXThenY) {
    const Value3 angles[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {30, 45, 60}, {350, 200, 10}, {90, 10, 20}};
    for (const Value3& a : angles) {
        // In a quaternion product the rightmost factor turns first, so this applies z, then x,
        // then y.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::up) *
                                    Quaternion::AngleAxis(a.x, Vector3::right) *
                                    Quaternion::AngleAxis(a.z, Vector3::forward);
        // Compares the rotations and not their angles, because at x = 90 different y and z values
        // can describe the same turn.
        EXPECT_LT(Quaternion::Angle(WorldBuild::Value3ToRotation(a), composed), 0.01f)
            << a.x << " " << a.y << " " << a.z;
    }
}

TEST(WorldBuildRotation, NormalizedAnglesStayInRange) {
    const struct {
        // Adding 360 to -1e-7f rounds to exactly 360 in a float, which lies outside the range, so
        // the expected result is 0. For 725, two full turns come off and 5 is left.
        float in, out;
    } cases[] = {{0, 0}, {-0.0f, 0}, {360, 0}, {-90, 270}, {725, 5}, {-1e-7f, 0}, {359.5f, 359.5f}};
    for (const auto& c : cases) {
        const float got = WorldBuild::NormalizeAngle(c.in);
        EXPECT_FLOAT_EQ(got, c.out) << c.in;
        // Negative zero compares equal to zero, so the check above would let it through; the sign
        // has to be tested separately.
        EXPECT_FALSE(std::signbit(got)) << c.in;
    }
}

}  // namespace
