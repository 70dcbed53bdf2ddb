/*
 * Turns cryptographic random bytes into text by rejection sampling, and hashes a text to
 * hexadecimal. The two functions share no state, so a caller that needs both forms has to keep the
 * raw text itself.
 */
#include "src/cloud/RawNonce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

// A character lost or doubled in an edit of the set stops the build here.
static_assert(RawNonce::kCharset.size() == 64);

engine::Result<std::string> RawNonce::GenerateRandomString(int length) {
    if (length <= 0) return engine::Fail(engine::ErrorKind::Invalid, "Expected nonce to have positive length");
    std::string result;
    result.reserve(static_cast<size_t>(length));
    // 64 of the 256 byte values pass the test below, so one batch gives about 4 characters on
    // average.
    std::array<unsigned char, 16> bytes{};
    while (result.size() < static_cast<size_t>(length)) {
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            return engine::Fail(engine::ErrorKind::Unavailable, "the random source gave no bytes for the nonce");
        for (unsigned char byte : bytes) {
            if (result.size() == static_cast<size_t>(length)) break;
            // Bytes of 64 and above are skipped: folding them in would favour some characters.
            if (byte < kCharset.size()) result.push_back(kCharset[byte]);
        }
    }
    return result;
}

std::string RawNonce::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(rawNonce.data()), rawNonce.size(), digest.data());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (unsigned char byte : digest) {
        // High half first: 0x3A gives "3a", and 0x05 keeps its zero as "05".
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0xF]);
    }
    return hex;
}
