#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "src/data/UserDataJson.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Scripts::Data;

// Random records reaching every member, null and empty arrays, null elements, texts with every
// kind of character the writer treats differently and floats from all of their bit patterns.
class RandomUserData {
public:
    explicit RandomUserData(std::uint32_t seed) : random_(seed) {}

    UserData Make() {
        UserData data;
        data.uid = Text();
        data.characters = Array<CharacterData>([&] { return Character(); });
        data.charactersPos = Array<CharacterPosition>(
            [&] { return CharacterPosition{Int(), Float(), Float(), Float()}; });
        data.rooms = Array<RoomData>([&] { return Room(); });
        return data;
    }

private:
    bool OneIn(int n) { return std::uniform_int_distribution<int>(1, n)(random_) == 1; }

    template <typename T, typename Make>
    NullableArray<T> Array(Make make) {
        if (OneIn(5)) return std::nullopt;
        std::vector<std::optional<T>> elements(std::uniform_int_distribution<int>(0, 4)(random_));
        for (auto& element : elements) {
            if (!OneIn(6)) element = make();
        }
        return elements;
    }

    template <typename T, typename Make>
    std::optional<T> Nullable(Make make) {
        if (OneIn(5)) return std::nullopt;
        return make();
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

    Value3 Vector() { return Value3{Float(), Float(), Float()}; }

    CharacterData Character() {
        return CharacterData{Text(),  Text(),  Int(),   Int(),   Text(),  Int(),   Text(),
                             Float(), Float(), Float(), Float(), Float(), Float(), Float()};
    }

    RoomData Room() {
        RoomData room;
        room.position = Nullable<Value3>([&] { return Vector(); });
        room.items = Array<Item>([&] {
            Item item;
            item.objectType = static_cast<Scripts::World::ObjectType>(OneIn(2) ? 0 : Int());
            item.itemIndex = Text();
            item.position = Nullable<Value3>([&] { return Vector(); });
            item.euler = Nullable<Value3>([&] { return Vector(); });
            item.parent = Text();
            return item;
        });
        return room;
    }

    std::mt19937 random_;
};

TEST(UserDataJsonRoundTrip, RandomDocumentsReadBackToTheSameRecordAndText) {
    testing_support::LogCapture log;
    RandomUserData random(20261223);
    for (int i = 0; i < 10000; ++i) {
        const UserData data = random.Make();
        const std::string text = UserDataJson::Write(data);
        const std::optional<UserData> read = UserDataJson::Read(text);
        ASSERT_TRUE(read.has_value()) << "document " << i << ": " << text;
        ASSERT_EQ(*read, data) << "document " << i << ": " << text;
        ASSERT_EQ(UserDataJson::Write(*read), text) << "document " << i;
    }
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
