#pragma once
// One member of a saved record as the save document names it: the name, the record member that
// holds its value and the kind of value it is. The kind follows from the member's type, so an
// entry of a record's table (SavedFields.h) is written as Saved("name", &Record::member).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "src/data/ObjectType.h"

namespace Scripts::Data {

enum class FieldKind {
    text,        // std::optional<std::string>: a JSON string or null
    integer,     // std::int32_t
    objectType,  // Scripts::World::ObjectType, stored as its 32-bit number
    real,        // float
    record,      // std::optional<Record>: an object or null
    array,       // NullableArray<Record>: an array of objects and nulls, or null
    sharedArray  // SharedArray<Record>: the same, its records held by reference
};

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Member>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<Member, std::optional<std::string>>) {
        return FieldKind::text;
    } else if constexpr (std::is_same_v<Member, std::int32_t>) {
        return FieldKind::integer;
    } else if constexpr (std::is_same_v<Member, Scripts::World::ObjectType>) {
        return FieldKind::objectType;
    } else if constexpr (std::is_same_v<Member, float>) {
        return FieldKind::real;
    } else {
        static_assert(IsOptional<Member>::value, "a saved member is a text, a number, a record or an array");
        using Inner = typename Member::value_type;
        if constexpr (std::is_class_v<Inner> && requires { typename Inner::value_type; }) {
            using Element = typename Inner::value_type;
            if constexpr (IsOptional<Element>::value) {
                return FieldKind::array;
            } else {
                static_assert(std::is_same_v<Element, std::shared_ptr<typename Element::element_type>>);
                return FieldKind::sharedArray;
            }
        } else {
            return FieldKind::record;
        }
    }
}

}  // namespace detail

template <typename Record, typename Member>
struct SavedField {
    using RecordType = Record;
    using MemberType = Member;

    std::string_view name;
    Member Record::*member;
    FieldKind kind;
};

template <typename Record, typename Member>
constexpr SavedField<Record, Member> Saved(std::string_view name, Member Record::*member) {
    return {name, member, detail::KindOf<Member>()};
}

}  // namespace Scripts::Data
