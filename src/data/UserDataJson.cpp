#include "src/data/UserDataJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "src/data/DocumentNormalizer.h"
#include "src/data/DocumentReader.h"
#include "src/data/DocumentWriter.h"
#include "src/data/JsonCursor.h"

namespace Scripts::Data {

using detail::DocumentNormalizer;
using detail::DocumentReader;
using detail::DocumentWriter;

namespace {

size_t SizeEstimate(const UserData& data) {
    // A rough size from typical members, so a save is built with one or two allocations.
    const auto count = [](const auto& array) { return array ? array->size() : 0; };
    size_t rooms = 0;
    if (data.rooms) {
        for (const auto& room : *data.rooms) rooms += room ? count(room->items) : 0;
    }
    return 80 + 400 * count(data.characters) + 60 * count(data.charactersPos) + 200 * rooms;
}

bool IsBlank(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

std::string UserDataJson::Write(const UserData& data) {
    std::string out;
    out.reserve(SizeEstimate(data));
    DocumentWriter(out, nullptr).Members(data);
    return out;
}

bool UserDataJson::Write(const UserData& data, std::ostream& stream) {
    std::string chunk;
    chunk.reserve(std::min<size_t>(SizeEstimate(data), 1 << 17));
    DocumentWriter writer(chunk, &stream);
    writer.Members(data);
    writer.Flush();
    return static_cast<bool>(stream);
}

namespace {

// The record for a text, none for no record, or why the text is unreadable; keepElements as for
// DocumentReader.
engine::Result<std::optional<UserData>> ReadDocument(std::string_view text, bool keepElements) {
    if (IsBlank(text)) return std::optional<UserData>();
    DocumentReader reader(text, keepElements);
    JsonCursor& cursor = reader.Cursor();
    const auto notJson = [&] {
        return engine::Fail(engine::ErrorKind::Invalid, "Saved game data is not valid JSON: " + cursor.Error());
    };

    UserData data;
    DocumentReader::Outcome outcome = DocumentReader::Outcome::ok;
    std::string misfit;
    const JsonCursor::Kind kind = cursor.Next();
    if (kind == JsonCursor::Kind::object) {
        outcome = reader.Object(data);
        if (outcome == DocumentReader::Outcome::broken) return notJson();
        misfit = reader.Misfit();
    } else {
        if (!cursor.SkipValue()) return notJson();
        if (kind != JsonCursor::Kind::null) {
            outcome = DocumentReader::Outcome::misfit;
            misfit = std::string("Saved game data is unreadable: expected an object, found ") +
                     JsonCursor::KindName(kind);
        }
    }
    // Whatever follows the document, a NUL byte included, makes the text something else.
    if (!cursor.AtEnd()) {
        cursor.Fail("text after the document");
        return notJson();
    }
    if (outcome == DocumentReader::Outcome::misfit) return engine::Fail(engine::ErrorKind::Invalid, std::move(misfit));
    // A save of a missing record: nothing to load, and nothing wrong either.
    if (kind == JsonCursor::Kind::null) return std::optional<UserData>();
    return std::optional<UserData>(std::move(data));
}

}  // namespace

engine::Result<std::optional<UserData>> UserDataJson::Read(std::string_view text) { return ReadDocument(text, true); }

engine::Result<void> UserDataJson::Normalize(std::string_view text, std::ostream& stream) {
    // First the whole text is read as Read reads it, keeping one array element at a time, so it
    // is refused (for the same reason) before anything is written.
    const auto checked = ReadDocument(text, false);
    if (!checked) return checked.error();
    if (!*checked) return engine::Fail(engine::ErrorKind::Invalid, "Saved game data holds no record");
    JsonCursor cursor(text);
    cursor.Next();
    std::string chunk;
    chunk.reserve(1 << 17);
    DocumentWriter writer(chunk, &stream);
    DocumentNormalizer(text, writer).Object<UserData>(cursor.Offset());
    writer.Flush();
    if (!stream) return engine::Fail(engine::ErrorKind::Io, "the normalized save could not be written");
    return engine::Ok();
}

}  // namespace Scripts::Data
