#include "src/data/UserDataJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "src/data/JsonText.h"

namespace Scripts::Data {

namespace {

// ---- Writing -------------------------------------------------------------------------------

class DocumentWriter {
public:
    explicit DocumentWriter(std::string& out) : out_(out) {}

    void Write(const UserData& data) {
        out_.append("{\"uid\":");
        JsonText::AppendNullableString(out_, data.uid);
        out_.append(",\"characters\":");
        Array(data.characters);
        out_.append(",\"charactersPos\":");
        Array(data.charactersPos);
        out_.append(",\"rooms\":");
        Array(data.rooms);
        out_.push_back('}');
    }

private:
    template <typename T>
    void Array(const NullableArray<T>& array) {
        if (!array) {
            out_.append("null");
            return;
        }
        out_.push_back('[');
        bool first = true;
        for (const std::optional<T>& element : *array) {
            if (!first) out_.push_back(',');
            first = false;
            Record(element);
        }
        out_.push_back(']');
    }

    template <typename T>
    void Record(const std::optional<T>& record) {
        if (!record) {
            out_.append("null");
            return;
        }
        Members(*record);
    }

    void Members(const CharacterData& c) {
        out_.append("{\"name\":");
        JsonText::AppendNullableString(out_, c.name);
        out_.append(",\"description\":");
        JsonText::AppendNullableString(out_, c.description);
        out_.append(",\"skinIndex\":");
        JsonText::AppendInt(out_, c.skinIndex);
        out_.append(",\"hairIndex\":");
        JsonText::AppendInt(out_, c.hairIndex);
        out_.append(",\"hairColorHex\":");
        JsonText::AppendNullableString(out_, c.hairColorHex);
        out_.append(",\"bodyIndex\":");
        JsonText::AppendInt(out_, c.bodyIndex);
        out_.append(",\"eyeColorHex\":");
        JsonText::AppendNullableString(out_, c.eyeColorHex);
        out_.append(",\"eyeout\":");
        JsonText::AppendFloat(out_, c.eyeout);
        out_.append(",\"eyein\":");
        JsonText::AppendFloat(out_, c.eyein);
        out_.append(",\"smile\":");
        JsonText::AppendFloat(out_, c.smile);
        out_.append(",\"closeeye\":");
        JsonText::AppendFloat(out_, c.closeeye);
        out_.append(",\"brownout\":");
        JsonText::AppendFloat(out_, c.brownout);
        out_.append(",\"brownin\":");
        JsonText::AppendFloat(out_, c.brownin);
        out_.append(",\"audioPitch\":");
        JsonText::AppendFloat(out_, c.audioPitch);
        out_.push_back('}');
    }

    void Members(const CharacterPosition& p) {
        out_.append("{\"roomIndex\":");
        JsonText::AppendInt(out_, p.roomIndex);
        out_.append(",\"x\":");
        JsonText::AppendFloat(out_, p.x);
        out_.append(",\"y\":");
        JsonText::AppendFloat(out_, p.y);
        out_.append(",\"z\":");
        JsonText::AppendFloat(out_, p.z);
        out_.push_back('}');
    }

    void Members(const RoomData& r) {
        out_.append("{\"position\":");
        Record(r.position);
        out_.append(",\"items\":");
        Array(r.items);
        out_.push_back('}');
    }

    void Members(const Item& item) {
        out_.append("{\"objectType\":");
        JsonText::AppendInt(out_, static_cast<std::int32_t>(item.objectType));
        out_.append(",\"itemIndex\":");
        JsonText::AppendNullableString(out_, item.itemIndex);
        out_.append(",\"position\":");
        Record(item.position);
        out_.append(",\"euler\":");
        Record(item.euler);
        out_.append(",\"parent\":");
        JsonText::AppendNullableString(out_, item.parent);
        out_.push_back('}');
    }

    void Members(const Value3& v) {
        out_.append("{\"x\":");
        JsonText::AppendFloat(out_, v.x);
        out_.append(",\"y\":");
        JsonText::AppendFloat(out_, v.y);
        out_.append(",\"z\":");
        JsonText::AppendFloat(out_, v.z);
        out_.push_back('}');
    }

    std::string& out_;
};

// ---- Reading -------------------------------------------------------------------------------

using Json = nlohmann::json;
using Object = Json::object_t;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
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

// The member for a field: the exact name wins wherever it stands, so a document that carries
// both "roomIndex" and "RoomIndex" reads the same whichever comes first.
const Json* FindMember(const Object& object, std::string_view name) {
    if (const auto exact = object.find(name); exact != object.end()) return &exact->second;
    for (const auto& [key, value] : object) {
        if (EqualsIgnoringAsciiCase(key, name)) return &value;
    }
    return nullptr;
}

// The float nearest to a double, as IEEE conversion rounds it; a plain cast of a double beyond
// the float range is undefined behaviour, so that range is handled here.
float ToFloat(double value) {
    constexpr double largest = static_cast<double>(FLT_MAX);
    // Halfway between FLT_MAX and the next power of two: from here on the value rounds to infinity.
    constexpr double overflow = 0x1.ffffffp+127;
    if (std::isnan(value) || std::fabs(value) <= largest) return static_cast<float>(value);
    const float magnitude = std::fabs(value) >= overflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return value < 0 ? -magnitude : magnitude;
}

// Walks a parsed document into the records. The first misfit stops the walk; the path to it and
// the reason are kept for the one log line.
class DocumentReader {
public:
    bool Read(const Object& object, UserData& data) { return Members(object, data); }

    std::string Message() const {
        return "Saved game data is unreadable at " + (path_.empty() ? std::string("the top") : path_) + ": " +
               reason_;
    }

private:
    bool Fail(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }

    bool FailFound(std::string_view expected, const Json& found) {
        return Fail("expected " + std::string(expected) + ", found " + found.type_name());
    }

    template <typename T>
    bool Field(const Object& object, std::string_view name, T& target) {
        const Json* value = FindMember(object, name);
        if (value == nullptr) return true;
        const size_t mark = path_.size();
        if (!path_.empty()) path_.push_back('.');
        path_.append(name);
        if (!Value(*value, target)) return false;  // the path stays for the message
        path_.resize(mark);
        return true;
    }

    bool Value(const Json& json, std::int32_t& out) {
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return Fail("integer out of the 32-bit range");
            }
            out = static_cast<std::int32_t>(value);
            return true;
        }
        if (json.is_number_integer()) {
            const auto value = json.get<std::int64_t>();
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
                return Fail("integer out of the 32-bit range");
            }
            out = static_cast<std::int32_t>(value);
            return true;
        }
        if (json.is_number_float()) {
            return Fail("expected a 32-bit integer, found a fraction, an exponent or a number beyond 64 bits");
        }
        return FailFound("a 32-bit integer", json);
    }

    bool Value(const Json& json, Scripts::World::ObjectType& out) {
        std::int32_t value = 0;
        if (!Value(json, value)) return false;
        out = static_cast<Scripts::World::ObjectType>(value);
        return true;
    }

    bool Value(const Json& json, float& out) {
        if (json.is_number_float()) {
            out = ToFloat(json.get<double>());
            return true;
        }
        if (json.is_number_unsigned()) {
            out = static_cast<float>(json.get<std::uint64_t>());
            return true;
        }
        if (json.is_number_integer()) {
            out = static_cast<float>(json.get<std::int64_t>());
            return true;
        }
        if (json.is_string()) {
            // The writer stores the values JSON has no number for as these strings.
            const auto& text = json.get_ref<const Json::string_t&>();
            if (text == "NaN") {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (text == "Infinity") {
                out = std::numeric_limits<float>::infinity();
                return true;
            }
            if (text == "-Infinity") {
                out = -std::numeric_limits<float>::infinity();
                return true;
            }
            return Fail("expected a float, found a string other than NaN, Infinity or -Infinity");
        }
        return FailFound("a float", json);
    }

    bool Value(const Json& json, std::optional<std::string>& out) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if (!json.is_string()) return FailFound("a string or null", json);
        out = json.get_ref<const Json::string_t&>();
        return true;
    }

    template <typename T>
    bool Value(const Json& json, std::optional<T>& out) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if (!json.is_object()) return FailFound("an object or null", json);
        T record;
        if (!Members(json.get_ref<const Object&>(), record)) return false;
        out = std::move(record);
        return true;
    }

    template <typename T>
    bool Value(const Json& json, NullableArray<T>& out) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        if (!json.is_array()) return FailFound("an array or null", json);
        const auto& elements = json.get_ref<const Json::array_t&>();
        std::vector<std::optional<T>> result;
        result.reserve(elements.size());
        const size_t mark = path_.size();
        for (size_t i = 0; i < elements.size(); ++i) {
            path_.append("[").append(std::to_string(i)).append("]");
            if (!Value(elements[i], result.emplace_back())) return false;
            path_.resize(mark);
        }
        out = std::move(result);
        return true;
    }

    bool Members(const Object& o, UserData& d) {
        return Field(o, "uid", d.uid) && Field(o, "characters", d.characters) &&
               Field(o, "charactersPos", d.charactersPos) && Field(o, "rooms", d.rooms);
    }

    bool Members(const Object& o, CharacterData& c) {
        return Field(o, "name", c.name) && Field(o, "description", c.description) &&
               Field(o, "skinIndex", c.skinIndex) && Field(o, "hairIndex", c.hairIndex) &&
               Field(o, "hairColorHex", c.hairColorHex) && Field(o, "bodyIndex", c.bodyIndex) &&
               Field(o, "eyeColorHex", c.eyeColorHex) && Field(o, "eyeout", c.eyeout) &&
               Field(o, "eyein", c.eyein) && Field(o, "smile", c.smile) && Field(o, "closeeye", c.closeeye) &&
               Field(o, "brownout", c.brownout) && Field(o, "brownin", c.brownin) &&
               Field(o, "audioPitch", c.audioPitch);
    }

    bool Members(const Object& o, CharacterPosition& p) {
        return Field(o, "roomIndex", p.roomIndex) && Field(o, "x", p.x) && Field(o, "y", p.y) && Field(o, "z", p.z);
    }

    bool Members(const Object& o, RoomData& r) {
        return Field(o, "position", r.position) && Field(o, "items", r.items);
    }

    bool Members(const Object& o, Item& item) {
        return Field(o, "objectType", item.objectType) && Field(o, "itemIndex", item.itemIndex) &&
               Field(o, "position", item.position) && Field(o, "euler", item.euler) && Field(o, "parent", item.parent);
    }

    bool Members(const Object& o, Value3& v) { return Field(o, "x", v.x) && Field(o, "y", v.y) && Field(o, "z", v.z); }

    std::string path_;
    std::string reason_;
};

bool IsBlank(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

}  // namespace

std::string UserDataJson::Write(const UserData& data) {
    // A rough size from typical members, so a save is built with one or two allocations.
    const auto count = [](const auto& array) { return array ? array->size() : 0; };
    size_t rooms = 0;
    if (data.rooms) {
        for (const auto& room : *data.rooms) rooms += room ? count(room->items) : 0;
    }
    std::string out;
    out.reserve(80 + 400 * count(data.characters) + 60 * count(data.charactersPos) + 200 * rooms);
    DocumentWriter(out).Write(data);
    return out;
}

std::optional<UserData> UserDataJson::Read(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        engine::LogError(std::string("Saved game data is not valid JSON: ") + e.what());
        return std::nullopt;
    }
    // A save of a missing record: nothing to load, and nothing wrong either.
    if (document.is_null()) return std::nullopt;
    if (!document.is_object()) {
        engine::LogError(std::string("Saved game data is unreadable: expected an object, found ") +
                         document.type_name());
        return std::nullopt;
    }
    DocumentReader reader;
    UserData data;
    if (!reader.Read(document.get_ref<const Object&>(), data)) {
        engine::LogError(reader.Message());
        return std::nullopt;
    }
    return data;
}

}  // namespace Scripts::Data
