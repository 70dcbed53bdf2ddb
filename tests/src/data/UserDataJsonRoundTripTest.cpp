#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>

#include "src/data/JsonText.h"
#include "src/data/SavedFields.h"
#include "src/data/UserDataJson.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Scripts::Data;

// Random records reaching every member, null and empty arrays, null elements, texts with every
// kind of character the writer treats differently and floats from all of their bit patterns. The
// records are filled through their saved-field tables, so a new member is covered by itself.
class RandomUserData {
public:
    explicit RandomUserData(std::uint32_t seed) : random_(seed) {}

    UserData Make() { return Record<UserData>(); }

private:
    bool OneIn(int n) { return std::uniform_int_distribution<int>(1, n)(random_) == 1; }

    template <typename T>
    T Record() {
        T record;
        ForEachSavedField<T>([&](const auto& field) { Fill(record.*(field.member)); });
        return record;
    }

    void Fill(std::optional<std::string>& text) { text = Text(); }
    void Fill(std::int32_t& value) { value = Int(); }
    void Fill(Scripts::World::ObjectType& value) {
        value = static_cast<Scripts::World::ObjectType>(OneIn(2) ? 0 : Int());
    }
    void Fill(float& value) { value = Float(); }

    template <typename T>
    void Fill(std::optional<T>& record) {
        if (!OneIn(5)) record = Record<T>();
    }

    std::size_t Length() { return static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 4)(random_)); }

    template <typename T>
    void Fill(NullableArray<T>& array) {
        if (OneIn(5)) return;
        array.emplace(Length());
        for (auto& element : *array) {
            if (!OneIn(6)) element = Record<T>();
        }
    }

    template <typename T>
    void Fill(SharedArray<T>& array) {
        if (OneIn(5)) return;
        array.emplace(Length());
        for (auto& element : *array) {
            if (!OneIn(6)) element = std::make_shared<T>(Record<T>());
        }
    }

    std::int32_t Int() {
        if (OneIn(3)) return std::uniform_int_distribution<std::int32_t>(-1, 5)(random_);
        return std::uniform_int_distribution<std::int32_t>(std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max())(random_);
    }

    // Any bit pattern but NaN, whose text is one for all of them; NaN has its own test.
    float Float() {
        if (OneIn(4)) {
            const float common[] = {0.0f, -0.0f, 1.0f, 0.5f, 90.0f, 359.99f, std::numeric_limits<float>::infinity()};
            return common[std::uniform_int_distribution<int>(0, 6)(random_)];
        }
        for (;;) {
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
            if (!std::isnan(value)) return value;
        }
    }

    std::optional<std::string> Text() {
        if (OneIn(5)) return std::nullopt;
        static const char* const pieces[] = {
            "a", "Z", " ", "0", "\"", "\\", "/", "\b", "\t", "\n", "\f", "\r", "\x01", "\x1f", "\x7f",
            "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xc3\xa9", "\xd0\x96", "\xe6\x97\xa5",
            "\xef\xbf\xbd", "\xf0\x9f\x98\x80", "NaN", "null", "{", "]"};
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 12)(random_);
        for (int i = 0; i < length; ++i) text += pieces[std::uniform_int_distribution<int>(0, 26)(random_)];
        if (OneIn(20)) text.push_back('\0');
        return text;
    }

    std::mt19937 random_;
};

TEST(UserDataJsonRoundTrip, RandomDocumentsReadBackToTheSameRecordAndText) {
    testing_support::LogCapture log;
    RandomUserData random(20261223);
    for (int i = 0; i < 10000; ++i) {
        const UserData data = random.Make();
        const std::string text = UserDataJson::Write(data);
        const std::optional<UserData> read = UserDataJson::Read(text).ValueOr(std::nullopt);
        ASSERT_TRUE(read.has_value()) << "document " << i << ": " << text;
        ASSERT_EQ(*read, data) << "document " << i << ": " << text;
        ASSERT_EQ(UserDataJson::Write(*read), text) << "document " << i;
    }
    EXPECT_EQ(log.Errors(), 0);
}

// The text of one float as the writer gives it, read back and written again.
std::string ReadThenWrite(const std::string& text) {
    const std::optional<UserData> read = UserDataJson::Read(text).ValueOr(std::nullopt);
    return read ? UserDataJson::Write(*read) : std::string("unreadable");
}

// Floats whose nine-digit text lies so near the middle between two floats that reading it as a
// double first and then rounding that to a float lands on the neighbour.
const std::uint32_t doubleRoundingBits[] = {0x15ae43fd};

TEST(UserDataJsonRoundTrip, KnownDoubleRoundingFloatsReadBackToThemselves) {
    for (const std::uint32_t bits : doubleRoundingBits) {
        const float value = std::bit_cast<float>(bits);
        std::string number;
        JsonText::AppendFloat(number, value);
        // The case is real: through a double the text turns into another float.
        EXPECT_NE(std::bit_cast<std::uint32_t>(static_cast<float>(std::strtod(number.c_str(), nullptr))), bits)
            << number;

        UserData data;
        data.charactersPos.emplace().push_back(CharacterPosition{0, value, -value, value});
        const std::string text = UserDataJson::Write(data);
        const std::optional<UserData> read = UserDataJson::Read(text).ValueOr(std::nullopt);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>((*read->charactersPos)[0]->x), bits) << text;
        EXPECT_EQ(ReadThenWrite(text), text);
    }
}

// Read then write gives the same text for every float in a large sample of bit patterns (all of
// their kinds: subnormal, normal, both signs, every exponent), written a thousand to a document.
TEST(UserDataJsonRoundTrip, EveryFloatTextReadsBackToTheSameText) {
    testing_support::LogCapture log;
    std::mt19937 random(0x15ae43fd);
    constexpr int documents = 400;
    constexpr int perDocument = 1000;
    int changed = 0;
    for (int d = 0; d < documents; ++d) {
        UserData data;
        auto& positions = data.charactersPos.emplace();
        for (int i = 0; i < perDocument; ++i) {
            float xyz[3];
            for (float& value : xyz) {
                do {
                    value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
                } while (std::isnan(value));
            }
            positions.push_back(CharacterPosition{i, xyz[0], xyz[1], xyz[2]});
        }
        if (d == 0) (*positions.front()).x = std::bit_cast<float>(doubleRoundingBits[0]);
        const std::string text = UserDataJson::Write(data);
        const std::string again = ReadThenWrite(text);
        if (again != text) {
            ++changed;
            ADD_FAILURE() << "document " << d << " changed";
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(log.Errors(), 0);
}

// Normalize writes exactly what reading then writing writes, and refuses exactly what reading
// refuses, also for documents edited at random: members repeated, renamed in other letter case,
// reordered by the edits, values of the wrong kind, broken syntax.
TEST(UserDataJsonRoundTrip, NormalizeWritesWhatReadingThenWritingWrites) {
    testing_support::LogCapture log;
    RandomUserData random(7);
    std::mt19937 edits(11);
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "1", "-0.0", "1e2", "\"x\"",
                                  "\"ROOMINDEX\":", "\"roomIndex\":", "\"Characters\":", "\"X\":", "{}", "[{}]"};
    int readable = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text = UserDataJson::Write(random.Make());
        const int count = static_cast<int>(edits() % 4);
        for (int e = 0; e < count; ++e) {
            const size_t at = edits() % (text.size() + 1);
            switch (edits() % 3) {
                case 0: text.insert(at, pieces[edits() % std::size(pieces)]); break;
                case 1: text.erase(at, 1 + edits() % 8); break;
                default: {
                    // A member copied to another place: a repeated name.
                    const size_t from = text.find("\"", at);
                    if (from == std::string::npos) break;
                    const size_t to = text.find_first_of(",}", from);
                    if (to == std::string::npos) break;
                    text.insert(edits() % (text.size() + 1), text.substr(from, to - from) + ",");
                    break;
                }
            }
        }
        const std::optional<UserData> read = UserDataJson::Read(text).ValueOr(std::nullopt);
        std::ostringstream normalized;
        const bool done = UserDataJson::Normalize(text, normalized).ok();
        ASSERT_EQ(done, read.has_value()) << text;
        if (!read) continue;
        ++readable;
        ASSERT_EQ(normalized.str(), UserDataJson::Write(*read)) << text;
    }
    EXPECT_GT(readable, 1000);
}

}  // namespace
