#pragma once
// The player's account record as the cloud keeps it: the owner's user id, the coin balance and
// the number of room slots. A plain value; the coins component holds the copy the game uses.
#include <cstdint>
#include <string>

namespace varnel::Cloud::Data {

struct UserData {
    std::string uid;
    std::int32_t coin = 0;
    std::int32_t slot = 0;

    bool operator==(const UserData&) const = default;
};

}  // namespace varnel::Cloud::Data
