#pragma once
// The shape of every array in the saved records: the array itself may be absent, and so may each
// element. A document written as "characters":null or [null] must read back as exactly that, so
// neither level can collapse into an empty vector or a default-made record.
#include <optional>
#include <vector>

namespace Scripts::Data {

// std::nullopt is a null array; a std::nullopt element is a null element.
template <typename T>
using NullableArray = std::optional<std::vector<std::optional<T>>>;

}  // namespace Scripts::Data
