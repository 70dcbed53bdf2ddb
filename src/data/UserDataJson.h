#pragma once
// The stored text of the save document (settings key "UserData", also the cloud backup) and the
// way back. Writing gives the one exact compact form, members in record order, every member
// present; reading accepts that form and older or newer variants of it, and refuses the rest.
#include <optional>
#include <string>
#include <string_view>

#include "src/data/UserData.h"

namespace Scripts::Data {

class UserDataJson {
public:
    // The document for a record: compact, members in the order the records declare them, every
    // member written (absent ones as null), integers in decimal, objectType as its number, floats
    // and texts as JsonText writes them. Never fails.
    static std::string Write(const UserData& data);

    // The record for a document, or std::nullopt for no record. Each field takes the member of
    // exactly its name, otherwise one whose name differs only in ASCII letter case; other members
    // are ignored and fields without a member keep their defaults. An empty (or all-whitespace)
    // text and the text null give no record quietly; anything that is not JSON or does not fit
    // the records (wrong kind of value, a fraction or a number out of range for an integer, a
    // string where a number is expected except "NaN", "Infinity" and "-Infinity" for floats)
    // gives no record and one logged error naming the place. Never throws.
    static std::optional<UserData> Read(std::string_view text);
};

}  // namespace Scripts::Data
