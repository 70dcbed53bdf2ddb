#pragma once
// The one list of each saved record's members, in the order the document writes them. The writer
// and the reader of the save document walk these tables, and so do the tests, so a new member is
// one line here and nowhere else.
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "src/data/SavedField.h"
#include "src/data/UserData.h"

namespace Scripts::Data {

template <typename Record>
struct SavedFields;

template <>
struct SavedFields<UserData> {
    static constexpr auto fields = std::make_tuple(  //
        Saved("uid", &UserData::uid),                //
        Saved("characters", &UserData::characters),
        Saved("charactersPos", &UserData::charactersPos),
        Saved("rooms", &UserData::rooms));
};

template <>
struct SavedFields<CharacterData> {
    static constexpr auto fields = std::make_tuple(
        Saved("name", &CharacterData::name), Saved("description", &CharacterData::description),
        Saved("skinIndex", &CharacterData::skinIndex), Saved("hairIndex", &CharacterData::hairIndex),
        Saved("hairColorHex", &CharacterData::hairColorHex), Saved("bodyIndex", &CharacterData::bodyIndex),
        Saved("eyeColorHex", &CharacterData::eyeColorHex), Saved("eyeout", &CharacterData::eyeout),
        Saved("eyein", &CharacterData::eyein), Saved("smile", &CharacterData::smile),
        Saved("closeeye", &CharacterData::closeeye), Saved("brownout", &CharacterData::brownout),
        Saved("brownin", &CharacterData::brownin), Saved("audioPitch", &CharacterData::audioPitch));
};

template <>
struct SavedFields<CharacterPosition> {
    static constexpr auto fields = std::make_tuple(
        Saved("roomIndex", &CharacterPosition::roomIndex), Saved("x", &CharacterPosition::x),
        Saved("y", &CharacterPosition::y), Saved("z", &CharacterPosition::z));
};

template <>
struct SavedFields<RoomData> {
    static constexpr auto fields =
        std::make_tuple(Saved("position", &RoomData::position), Saved("items", &RoomData::items));
};

template <>
struct SavedFields<Item> {
    static constexpr auto fields = std::make_tuple(
        Saved("objectType", &Item::objectType), Saved("itemIndex", &Item::itemIndex),
        Saved("position", &Item::position), Saved("euler", &Item::euler), Saved("parent", &Item::parent));
};

template <>
struct SavedFields<Value3> {
    static constexpr auto fields =
        std::make_tuple(Saved("x", &Value3::x), Saved("y", &Value3::y), Saved("z", &Value3::z));
};

// Calls visit(field) for each field of Record, in document order.
template <typename Record, typename Visit>
constexpr void ForEachSavedField(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, SavedFields<Record>::fields);
}

template <typename Record>
constexpr std::size_t kSavedFieldCount = std::tuple_size_v<decltype(SavedFields<Record>::fields)>;

// The member names of Record, in document order.
template <typename Record>
constexpr std::array<std::string_view, kSavedFieldCount<Record>> SavedNames() {
    return std::apply([](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.name...}; },
                      SavedFields<Record>::fields);
}

}  // namespace Scripts::Data
