/*
 * Checks the exact text UserDataJson::Write makes from three records: an untouched one, one with
 * empty lists and null elements, and a filled one. Each test builds a UserData in memory and
 * compares the whole string, so member order, spacing and the form of numbers all count.
 */
#include "src/data/UserDataJson.h"

#include <gtest/gtest.h>

namespace {

using namespace Scripts::Data;
using Scripts::World::ObjectType;

TEST(UserDataJsonWrite, FreshRecordIsFourNulls) {
    EXPECT_EQ(UserDataJson::Write(UserData{}), R"({"uid":null,"characters":null,"charactersPos":null,"rooms":null})");
}

TEST(UserDataJsonWrite, EmptyArraysAndNullElementsAreKeptApart) {
    UserData data;
    // emplace() makes the list present but empty, so it must come out as [] and not as the null of
    // an absent list.
    data.characters.emplace();
    // The first call creates the list and the second adds one element without a value, which gives
    // [null].
    data.charactersPos.emplace().emplace_back();
    data.rooms.emplace().emplace_back(RoomData{});
    EXPECT_EQ(UserDataJson::Write(data),
              R"({"uid":null,"characters":[],"charactersPos":[null],)"
              R"("rooms":[{"position":null,"items":null}]})");
}

// A typical save: every member in record order, whole floats with ".0", the room-less -1.
TEST(UserDataJsonWrite, TypicalSaveHasTheExactForm) {
    CharacterData mia;
    mia.name = "Mia";
    mia.description = "Kind";
    mia.skinIndex = 1;
    mia.hairIndex = 2;
    mia.hairColorHex = "FF8800";
    mia.bodyIndex = 3;
    mia.eyeColorHex = "0000FF";
    mia.audioPitch = 1.0f;

    Item kitchen;
    kitchen.itemIndex = "room_kitchen";
    kitchen.position = Value3{10.0f, 0.0f, -2.5f};
    kitchen.euler = Value3{0.0f, 270.0f, 0.0f};
    kitchen.parent = "Rooms";
    Item wall;
    // With only the type set, the other four members are still written, as null, and the enum goes
    // out as its number, 2.
    wall.objectType = ObjectType::wall;

    UserData data;
    // The null pointer keeps its place after Mia and is written as null, so later characters would
    // not shift.
    data.characters = {{std::make_shared<CharacterData>(mia), nullptr}};
    data.charactersPos = {{CharacterPosition{-1, 0.5f, 0.0f, 12.25f}, CharacterPosition{}}};
    data.rooms = {{RoomData{Value3{}, {{kitchen, wall, std::nullopt}}}}};

    EXPECT_EQ(UserDataJson::Write(data),
              R"({"uid":null,"characters":[{"name":"Mia","description":"Kind","skinIndex":1,"hairIndex":2,)"
              R"("hairColorHex":"FF8800","bodyIndex":3,"eyeColorHex":"0000FF","eyeout":0.0,"eyein":0.0,)"
              R"("smile":0.0,"closeeye":0.0,"brownout":0.0,"brownin":0.0,"audioPitch":1.0},null],)"
              R"("charactersPos":[{"roomIndex":-1,"x":0.5,"y":0.0,"z":12.25},{"roomIndex":0,"x":0.0,"y":0.0,"z":0.0}],)"
              R"("rooms":[{"position":{"x":0.0,"y":0.0,"z":0.0},"items":[)"
              R"({"objectType":0,"itemIndex":"room_kitchen","position":{"x":10.0,"y":0.0,"z":-2.5},)"
              R"("euler":{"x":0.0,"y":270.0,"z":0.0},"parent":"Rooms"},)"
              R"({"objectType":2,"itemIndex":null,"position":null,"euler":null,"parent":null},null]}]})");
}

}  // namespace
