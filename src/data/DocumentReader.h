#pragma once
// The reader of the save document: one pass over the text straight into the records, by the
// rule for which member gives a field its value (the exact name, else the least name equal but
// for ASCII case, the later of two of one name). Used by UserDataJson alone.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/data/JsonCursor.h"
#include "src/data/JsonNumber.h"
#include "src/data/SavedFields.h"
#include "src/data/UserData.h"

namespace Scripts::Data::detail {

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// How well a member's name matches a field: the exact name beats any other; among names equal
// ignoring ASCII case, the least in byte order wins; between members of the same name, the
// later one. The winner alone gives the field its value, so a document that carries both
// "roomIndex" and "RoomIndex", in either order, reads the same.
enum class Match : std::uint8_t { none, folded, exact };

// The field a member's name belongs to, and how well it matches.
template <size_t count>
std::pair<size_t, Match> FindField(const std::array<std::string_view, count>& names, std::string_view name) {
    for (size_t i = 0; i < count; ++i) {
        if (names[i] == name) return {i, Match::exact};
    }
    for (size_t i = 0; i < count; ++i) {
        if (EqualsIgnoringAsciiCase(names[i], name)) return {i, Match::folded};
    }
    return {count, Match::none};
}

// Whether a member of this name and match now gives the field its value, noting it if so.
template <size_t count>
bool Wins(size_t index, Match match, std::string_view name, std::array<Match, count>& matched,
                 std::vector<std::pair<size_t, std::string>>& foldedNames) {
    if (match == Match::exact) {
        matched[index] = Match::exact;
        return true;
    }
    if (matched[index] == Match::exact) return false;
    auto known = std::find_if(foldedNames.begin(), foldedNames.end(),
                              [&](const auto& entry) { return entry.first == index; });
    if (known == foldedNames.end()) {
        foldedNames.emplace_back(index, std::string(name));
    } else {
        if (name.compare(known->second) > 0) return false;
        known->second.assign(name);
    }
    matched[index] = Match::folded;
    return true;
}

// Reads a document straight from its text into the records in one pass. A syntax error stops
// the read at once; a value that does not fit its field only counts once it is clear that no
// later member of a better-matching name replaces it, so the outcome is exactly that of a reader
// that first builds the whole tree and then picks each field's member.
class DocumentReader {
public:
    enum class Outcome { ok, misfit, broken };

    // Keeping no elements, the reader only checks that the document reads (for Normalize), with
    // the memory of one element at a time.
    DocumentReader(std::string_view text, bool keepElements) : cursor_(text), keepElements_(keepElements) {}

    JsonCursor& Cursor() { return cursor_; }
    const std::string& Misfit() const { return misfit_; }

    // One value of a field's type at the cursor.
    template <typename Member>
    Outcome Read(Member& out) {
        return Value(out);
    }

    template <typename Record>
    Outcome Object(Record& record) {
        constexpr size_t count = kSavedFieldCount<Record>;
        static constexpr std::array<std::string_view, count> names = SavedNames<Record>();
        std::array<Match, count> matched{};
        // The names that won by letter case alone, and the misfits not yet replaced; both rare.
        std::vector<std::pair<size_t, std::string>> foldedNames;
        std::vector<std::pair<size_t, std::string>> misfits;

        cursor_.Take('{', "expected an object");
        if (!cursor_.TakeIf('}')) {
            do {
                std::string_view name;
                if (!cursor_.ReadName(nameScratch_, name)) return Outcome::broken;
                const std::pair<size_t, Match> found = FindField(names, name);
                const size_t index = found.first;
                const Match match = found.second;
                if (match == Match::none || !Wins(index, match, name, matched, foldedNames)) {
                    if (!cursor_.SkipValue()) return Outcome::broken;
                    continue;
                }
                std::erase_if(misfits, [&](const auto& misfit) { return misfit.first == index; });
                const Outcome outcome = FieldAt(record, index, std::make_index_sequence<count>{});
                if (outcome == Outcome::broken) return Outcome::broken;
                if (outcome == Outcome::misfit) misfits.emplace_back(index, std::move(misfit_));
            } while (cursor_.TakeIf(','));
            if (!cursor_.Take('}', "expected ',' or '}' after an object member")) return Outcome::broken;
        }
        if (misfits.empty()) return Outcome::ok;
        // The first field in record order names the place, as a walk of the fields would.
        const auto first = std::min_element(misfits.begin(), misfits.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        misfit_ = std::move(first->second);
        return Outcome::misfit;
    }

private:
    struct PathPart {
        std::string_view name;  // empty for an array element
        size_t index = 0;
    };

    template <typename Record, size_t... I>
    Outcome FieldAt(Record& record, size_t index, std::index_sequence<I...>) {
        Outcome outcome = Outcome::ok;
        (void)((index == I ? (outcome = Field(record, std::get<I>(SavedFields<Record>::fields)), true) : false) ||
               ...);
        return outcome;
    }

    template <typename Record, typename Member>
    Outcome Field(Record& record, const SavedField<Record, Member>& field) {
        Member& target = record.*(field.member);
        // A later member of a better name replaces whatever an earlier one gave.
        target = Member{};
        path_.push_back(PathPart{field.name});
        const Outcome outcome = Value(target);
        if (outcome != Outcome::broken) path_.pop_back();
        return outcome;
    }

    Outcome Misfits(std::string reason) {
        std::string place;
        for (const PathPart& part : path_) {
            if (part.name.empty()) {
                place.append("[").append(std::to_string(part.index)).append("]");
            } else {
                if (!place.empty()) place.push_back('.');
                place.append(part.name);
            }
        }
        misfit_ = "Saved game data is unreadable at " + (place.empty() ? std::string("the top") : place) + ": " +
                  reason;
        return Outcome::misfit;
    }

    // The value at the cursor is of the wrong kind: it is passed over (its syntax still checked).
    Outcome Found(std::string_view expected, JsonCursor::Kind kind) {
        if (!cursor_.SkipValue()) return Outcome::broken;
        return Misfits("expected " + std::string(expected) + ", found " + JsonCursor::KindName(kind));
    }

    Outcome Value(std::int32_t& out) {
        const JsonCursor::Kind kind = cursor_.Next();
        if (kind != JsonCursor::Kind::number) return Found("a 32-bit integer", kind);
        std::string_view text;
        if (!cursor_.ReadNumber(text)) return Outcome::broken;
        switch (JsonNumber::ToInt32(text, out)) {
            case JsonNumber::IntegerResult::ok: return Outcome::ok;
            case JsonNumber::IntegerResult::fraction:
                return Misfits("expected a 32-bit integer, found a fraction");
            case JsonNumber::IntegerResult::outOfRange: return Misfits("integer out of the 32-bit range");
        }
        return Outcome::ok;
    }

    Outcome Value(Scripts::World::ObjectType& out) {
        std::int32_t value = 0;
        const Outcome outcome = Value(value);
        if (outcome == Outcome::ok) out = static_cast<Scripts::World::ObjectType>(value);
        return outcome;
    }

    Outcome Value(float& out) {
        const JsonCursor::Kind kind = cursor_.Next();
        if (kind == JsonCursor::Kind::number) {
            std::string_view text;
            if (!cursor_.ReadNumber(text)) return Outcome::broken;
            out = JsonNumber::ToFloat(text);
            return Outcome::ok;
        }
        if (kind != JsonCursor::Kind::string) return Found("a float", kind);
        // The writer stores the values JSON has no number for as these strings.
        if (!cursor_.ReadString(textScratch_)) return Outcome::broken;
        if (textScratch_ == "NaN") {
            out = std::numeric_limits<float>::quiet_NaN();
        } else if (textScratch_ == "Infinity") {
            out = std::numeric_limits<float>::infinity();
        } else if (textScratch_ == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
        } else {
            return Misfits("expected a float, found a string other than NaN, Infinity or -Infinity");
        }
        return Outcome::ok;
    }

    Outcome Value(std::optional<std::string>& out) {
        const JsonCursor::Kind kind = cursor_.Next();
        if (kind == JsonCursor::Kind::null) return cursor_.ReadLiteral() ? Outcome::ok : Outcome::broken;
        if (kind != JsonCursor::Kind::string) return Found("a string or null", kind);
        return cursor_.ReadString(out.emplace()) ? Outcome::ok : Outcome::broken;
    }

    template <typename Record>
    Outcome Value(std::optional<Record>& out) {
        const JsonCursor::Kind kind = cursor_.Next();
        if (kind == JsonCursor::Kind::null) return cursor_.ReadLiteral() ? Outcome::ok : Outcome::broken;
        if (kind != JsonCursor::Kind::object) return Found("an object or null", kind);
        return Object(out.emplace());
    }

    // Reads the elements of an array; element(kind) reads one.
    template <typename Element>
    Outcome Elements(Element element) {
        Outcome result = Outcome::ok;
        std::string firstMisfit;
        cursor_.Take('[', "expected an array");
        if (cursor_.TakeIf(']')) return Outcome::ok;
        path_.push_back(PathPart{{}, 0});
        do {
            const Outcome outcome = element(cursor_.Next());
            if (outcome == Outcome::broken) return Outcome::broken;
            if (outcome == Outcome::misfit && result == Outcome::ok) {
                result = Outcome::misfit;
                firstMisfit = std::move(misfit_);
            }
            ++path_.back().index;
        } while (cursor_.TakeIf(','));
        if (!cursor_.Take(']', "expected ',' or ']' after an array element")) return Outcome::broken;
        path_.pop_back();
        if (result == Outcome::misfit) misfit_ = std::move(firstMisfit);
        return result;
    }

    // An element made ready to take a record: an optional holds one, a shared element a new one.
    template <typename Record>
    static Record& Fill(std::optional<Record>& element) {
        return element.emplace();
    }
    template <typename Record>
    static Record& Fill(std::shared_ptr<Record>& element) {
        element = std::make_shared<Record>();
        return *element;
    }

    // A NullableArray or a SharedArray.
    template <typename Element>
    Outcome Value(std::optional<std::vector<Element>>& out) {
        const JsonCursor::Kind kind = cursor_.Next();
        if (kind == JsonCursor::Kind::null) return cursor_.ReadLiteral() ? Outcome::ok : Outcome::broken;
        if (kind != JsonCursor::Kind::array) return Found("an array or null", kind);
        auto& elements = out.emplace();
        Element scratch{};
        size_t count = 0;
        return Elements([&](JsonCursor::Kind element) {
            if (++count > UserDataJson::kMaxRecords) {
                // Past what any house holds: passed over unkept, and the whole save refused.
                if (!cursor_.SkipValue()) return Outcome::broken;
                return count == UserDataJson::kMaxRecords + 1
                           ? Misfits("more than " + std::to_string(UserDataJson::kMaxRecords) + " records in one list")
                           : Outcome::ok;
            }
            Element& slot = keepElements_ ? elements.emplace_back() : (scratch = Element{}, scratch);
            if (element == JsonCursor::Kind::null) return cursor_.ReadLiteral() ? Outcome::ok : Outcome::broken;
            if (element != JsonCursor::Kind::object) return Found("an object or null", element);
            return Object(Fill(slot));
        });
    }

    JsonCursor cursor_;
    bool keepElements_;
    std::vector<PathPart> path_;
    std::string misfit_;
    std::string nameScratch_;
    std::string textScratch_;
};

}  // namespace Scripts::Data::detail
