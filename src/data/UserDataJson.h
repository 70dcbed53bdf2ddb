#pragma once
// The stored text of the save document (settings key "UserData", also the cloud backup) and the
// way back. Writing gives the one exact compact form, members in record order, every member
// present; reading accepts that form and older or newer variants of it, and refuses the rest.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "src/data/UserData.h"

namespace Scripts::Data {

class UserDataJson {
public:
    // The most records one list of a save holds (characters, their places, rooms, the items of
    // a room): far beyond any house played (10,000 rooms cost 1.5 million coins), far below what
    // exhausts memory. A save with a longer list is refused as unreadable, so a damaged or foreign
    // backup never replaces the house, and a huge stored save is not built at start-up.
    static constexpr size_t kMaxRecords = 10000;

    // The document for a record: compact, members in the order the records declare them, every
    // member written (absent ones as null), integers in decimal, objectType as its number, floats
    // and texts as JsonText writes them. Never fails.
    static std::string Write(const UserData& data);
    // The same text handed to a stream piece by piece, so that it is never held whole; false when
    // the stream failed.
    static bool Write(const UserData& data, std::ostream& stream);

    // The record for a document, an empty optional for no record, or an Invalid error for a text
    // that is not a readable save. Each field takes the member of
    // exactly its name (the last one when the name is repeated), otherwise the one whose name
    // differs only in ASCII letter case and comes first in byte order; other members are ignored
    // and fields without a member keep their defaults. An integer field takes any integral number
    // in its range, whatever its form (7, 7.0, 0.7e1, -0.0); a float field the float nearest to
    // the number's text, ±infinity beyond the float range. An empty (or all-whitespace) text and
    // the text null give no record; anything that is not JSON (text after the document included,
    // a NUL byte too) or does not fit the records (wrong kind of value, a fraction or a number out
    // of range for an integer, a string where a number is expected except "NaN", "Infinity" and
    // "-Infinity" for floats) is an error whose text names the place. Nothing is logged: the
    // caller says what an unreadable save means. Reads in one pass straight into the records: no
    // tree of the document is built, so the memory it takes is that of the records. Never throws.
    static engine::Result<std::optional<UserData>> Read(std::string_view text);

    // Write(Read(text)) to a stream, without holding the records: the text is read twice, first
    // to check it, keeping one array element at a time, then to write each record from where its
    // members stand. A save of millions of records costs little more than its text. Read's error
    // when it gives no record (an Invalid error too for a text that holds none); Io when the
    // stream failed. Nothing is written for a text that is refused.
    static engine::Result<void> Normalize(std::string_view text, std::ostream& stream);
};

}  // namespace Scripts::Data
