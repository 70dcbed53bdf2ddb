#pragma once
// The shape of an array whose elements are records held by reference: an element is the record
// object itself, shared with whoever else holds it (the character list's models hold theirs), so
// an edit made through one holder is seen by every other. A null array and a null element
// (a null pointer) stay apart from an empty array, as in NullableArray.
#include <memory>
#include <optional>
#include <vector>

namespace Scripts::Data {

template <typename T>
using SharedArray = std::optional<std::vector<std::shared_ptr<T>>>;

// Equal when both are null, or both hold the same number of elements that are null at the same
// places and equal records elsewhere; who holds the records does not matter.
template <typename T>
bool SameRecords(const SharedArray<T>& a, const SharedArray<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
        const std::shared_ptr<T>& x = (*a)[i];
        const std::shared_ptr<T>& y = (*b)[i];
        if (static_cast<bool>(x) != static_cast<bool>(y)) return false;
        if (x && x != y && !(*x == *y)) return false;
    }
    return true;
}

}  // namespace Scripts::Data
