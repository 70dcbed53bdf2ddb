/*
 * Checks that encoding and decoding undo each other, first on fixed pairs and then on longer runs
 * of bytes, and that decoding malformed text gives an empty optional instead of a partial result.
 */
#include "engine/core/Base64.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Base64;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64Test, KnownTextsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\x00", "//4A"},
    };
    for (const auto& [plain, coded] : cases) {
        // Both sides of the comparison stop at the zero byte, so the two leading bytes pick this
        // row out; the length 3 then brings the zero back in.
        const std::string raw(plain, plain == std::string_view("\xFF\xFE\x00") ? 3 : std::strlen(plain));
        EXPECT_EQ(Base64::Encode(Bytes(raw)), coded);
        const auto back = Base64::Decode(coded);
        ASSERT_TRUE(back.has_value()) << coded;
        EXPECT_EQ(*back, Bytes(raw)) << coded;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // 37 leaves 1 when divided by 3, so the lengths 0, 37, 74 run through all the padding forms in
    // turn.
    for (size_t n = 0; n <= all.size(); n += 37) {
        std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part);
    }
}

TEST(Base64Test, RefusesAnythingThatIsNotExactlyBase64) {
    // "Zh==" has the right shape, but its last letter sets bits that no byte uses; "Zg==" is the
    // accepted spelling.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm 9v", "Zm-v", "Zm_v", "Zh==", "Zm9=Yg==", "=Zm9", "not base64!"})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

}  // namespace
