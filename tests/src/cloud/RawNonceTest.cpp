/*
 * Checks random nonces for length, alphabet and spread, and checks the hash made from a nonce
 * against known SHA-256 digests. The generator returns a Result, so each test looks at ok() before
 * it reads the text, while the hash returns a plain string for the inputs tried here. The two
 * halves share no state and can run in any order.
 */
#include "src/cloud/RawNonce.h"

#include <gtest/gtest.h>

#include <set>

TEST(RawNonceTest, ThirtyTwoCharactersEachFromTheSetWithNoCapitalW) {
    std::set<char> seen;
    // 200 rounds of 32 characters give each of the 64 about 100 expected hits, so a miss by pure
    // chance is practically impossible.
    for (int round = 0; round < 200; ++round) {
        engine::Result<std::string> nonce = RawNonce::GenerateRandomString(32);
        ASSERT_TRUE(nonce.ok());
        ASSERT_EQ(nonce->size(), 32u);
        for (char c : *nonce) {
            EXPECT_NE(RawNonce::kCharset.find(c), std::string_view::npos) << c;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.count('W'), 0u);
    // 6400 draws over 64 characters: every one of them shows up unless the draw is biased or cut.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(RawNonceTest, LengthsOfZeroOrLessFailWithTheirOwnMessage) {
    for (int length : {0, -1, -32}) {
        engine::Result<std::string> nonce = RawNonce::GenerateRandomString(length);
        ASSERT_FALSE(nonce.ok());
        EXPECT_EQ(nonce.error().text, "Expected nonce to have positive length");
    }
    // One is the shortest length accepted, right next to the refused zero.
    EXPECT_EQ(RawNonce::GenerateRandomString(1)->size(), 1u);
    EXPECT_EQ(RawNonce::GenerateRandomString(1000)->size(), 1000u);
}

TEST(RawNonceTest, TheHashIsSha256InLowerCaseHexWhateverTheInput) {
    struct Case {
        std::string input;
        std::string digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000, 'W'), ""},
    };
    for (const Case& c : cases) {
        const std::string hex = RawNonce::GenerateSHA256NonceFromRawNonce(c.input);
        // A SHA-256 digest has 32 bytes, written as two hex digits each.
        ASSERT_EQ(hex.size(), 64u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        // A row without a digest is checked for length and alphabet alone.
        if (!c.digest.empty()) {
            EXPECT_EQ(hex, c.digest);
        }
    }
}
