#pragma once
// The normaliser of the save document: writes the exact text for a document that DocumentReader
// has found readable, straight from the text, without building the records. Used by UserDataJson
// alone.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/data/DocumentReader.h"
#include "src/data/DocumentWriter.h"
#include "src/data/JsonCursor.h"
#include "src/data/SavedFields.h"

namespace Scripts::Data::detail {

// The record an array element holds.
template <typename Element>
struct ElementRecord;
template <typename Record>
struct ElementRecord<std::optional<Record>> {
    using type = Record;
};
template <typename Record>
struct ElementRecord<std::shared_ptr<Record>> {
    using type = Record;
};

// Writes the document for a text that DocumentReader has found readable, straight from the text:
// each record's members are located first (by the reader's rule for which member wins), then
// written in record order, arrays element by element. Nothing of the document is held but the
// place of each member of the records being written, so a huge save costs no more than its text.
class DocumentNormalizer {
public:
    DocumentNormalizer(std::string_view text, DocumentWriter& writer) : reader_(text, false), writer_(writer) {}

    // Writes the record whose object starts at offset; returns the offset past its object.
    template <typename Record>
    size_t Object(size_t offset) {
        constexpr size_t count = kSavedFieldCount<Record>;
        static constexpr std::array<std::string_view, count> names = SavedNames<Record>();
        constexpr size_t none = static_cast<size_t>(-1);
        std::array<size_t, count> where;
        where.fill(none);
        std::array<Match, count> matched{};
        std::vector<std::pair<size_t, std::string>> foldedNames;

        JsonCursor& cursor = reader_.Cursor();
        cursor.Seek(offset);
        cursor.Take('{', "expected an object");
        if (!cursor.TakeIf('}')) {
            do {
                std::string_view name;
                cursor.ReadName(nameScratch_, name);
                const std::pair<size_t, Match> found = FindField(names, name);
                const size_t index = found.first;
                const Match match = found.second;
                if (match != Match::none && Wins(index, match, name, matched, foldedNames)) {
                    cursor.Next();
                    where[index] = cursor.Offset();
                }
                cursor.SkipValue();
            } while (cursor.TakeIf(','));
            cursor.Take('}', "expected ',' or '}' after an object member");
        }
        const size_t end = cursor.Offset();

        size_t i = 0;
        ForEachSavedField<Record>([&](const auto& field) {
            writer_.Name<Record>(i);
            Field(field, where[i]);
            ++i;
        });
        writer_.EndRecord();
        return end;
    }

private:
    template <typename Record, typename Member>
    void Field(const SavedField<Record, Member>& field, size_t offset) {
        JsonCursor& cursor = reader_.Cursor();
        if (offset == static_cast<size_t>(-1)) {
            writer_.Value(Member{});
            return;
        }
        cursor.Seek(offset);
        if constexpr (detail::KindOf<Member>() == FieldKind::array ||
                      detail::KindOf<Member>() == FieldKind::sharedArray ||
                      detail::KindOf<Member>() == FieldKind::record) {
            if (cursor.Next() == JsonCursor::Kind::null) {
                writer_.Raw("null");
                return;
            }
        }
        if constexpr (detail::KindOf<Member>() == FieldKind::record) {
            Object<typename Member::value_type>(offset);
        } else if constexpr (detail::KindOf<Member>() == FieldKind::array ||
                             detail::KindOf<Member>() == FieldKind::sharedArray) {
            using Element = typename Member::value_type::value_type;
            using Inner = typename ElementRecord<Element>::type;
            cursor.Take('[', "expected an array");
            writer_.Raw("[");
            if (!cursor.TakeIf(']')) {
                bool first = true;
                do {
                    if (!first) writer_.Raw(",");
                    first = false;
                    if (cursor.Next() == JsonCursor::Kind::null) {
                        cursor.ReadLiteral();
                        writer_.Raw("null");
                    } else {
                        cursor.Seek(Object<Inner>(cursor.Offset()));
                    }
                } while (cursor.TakeIf(','));
                cursor.Take(']', "expected ',' or ']' after an array element");
            }
            writer_.Raw("]");
        } else {
            Member value{};
            reader_.Read(value);
            writer_.Value(value);
        }
        (void)field;
    }

    DocumentReader reader_;
    DocumentWriter& writer_;
    std::string nameScratch_;
};

}  // namespace Scripts::Data::detail
