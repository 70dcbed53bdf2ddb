#pragma once
// The writer of the save document's one exact text: members in the order the records declare
// them, every member present, each value as JsonText writes it. With a stream it hands its text
// on whenever a record ends past a chunk, so a large document is never held whole. Used by
// UserDataJson alone.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/JsonText.h"
#include "src/data/SavedFields.h"
#include "src/data/UserData.h"

namespace Scripts::Data::detail {

// Appends the document to out; with a stream, hands out's contents to it whenever a record ends
// past the chunk size, so a large document is never held whole.
class DocumentWriter {
public:
    DocumentWriter(std::string& out, std::ostream* stream) : out_(out), stream_(stream) {}

    template <typename Record>
    void Members(const Record& record) {
        size_t i = 0;
        ForEachSavedField<Record>([&](const auto& field) {
            Name<Record>(i++);
            Value(record.*(field.member));
        });
        EndRecord();
    }

    // The opening of member i of a Record: "{" before the first, "," before the others, then its
    // name, made once per record type so that each member costs one append.
    template <typename Record>
    void Name(size_t i) {
        static const auto openings = [] {
            std::array<std::string, kSavedFieldCount<Record>> texts;
            const auto names = SavedNames<Record>();
            for (size_t k = 0; k < names.size(); ++k) {
                texts[k] = (k == 0 ? "{\"" : ",\"") + std::string(names[k]) + "\":";
            }
            return texts;
        }();
        out_.append(openings[i]);
    }

    void EndRecord() {
        out_.push_back('}');
        if (stream_ && out_.size() >= kChunk) Flush();
    }

    void Raw(std::string_view text) {
        out_.append(text);
        if (stream_ && out_.size() >= kChunk) Flush();
    }

    void Flush() {
        if (!stream_) return;
        stream_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
        out_.clear();
    }

    void Value(const std::optional<std::string>& text) { JsonText::AppendNullableString(out_, text); }
    void Value(std::int32_t value) { JsonText::AppendInt(out_, value); }
    void Value(Scripts::World::ObjectType value) { JsonText::AppendInt(out_, static_cast<std::int32_t>(value)); }
    void Value(float value) { JsonText::AppendFloat(out_, value); }

    template <typename Record>
    void Value(const std::optional<Record>& record) {
        if (record) {
            Members(*record);
        } else {
            out_.append("null");
        }
    }

    // A NullableArray or a SharedArray.
    template <typename Element>
    void Value(const std::optional<std::vector<Element>>& array) {
        if (!array) {
            out_.append("null");
            return;
        }
        out_.push_back('[');
        bool first = true;
        for (const Element& element : *array) {
            if (!first) out_.push_back(',');
            first = false;
            Value(element);
        }
        out_.push_back(']');
    }

    template <typename Record>
    void Value(const std::shared_ptr<Record>& record) {
        if (record) {
            Members(*record);
        } else {
            out_.append("null");
        }
    }

private:
    static constexpr size_t kChunk = 1 << 16;

    std::string& out_;
    std::ostream* stream_;
};

}  // namespace Scripts::Data::detail
