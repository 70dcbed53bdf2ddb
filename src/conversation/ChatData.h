#pragma once
// One stored chat message: who sent it, the text (or a picture as the Base64 text of its JPEG
// bytes) and when, as the device culture writes a general date and time. Plain data; the member
// names are also its JSON member names.
#include <string>

namespace Varnel {

struct ChatData {
    std::string senderuid;
    std::string sendername;
    std::string text;
    std::string time;
    bool texture = false;

    bool operator==(const ChatData&) const = default;
};

}  // namespace Varnel
