#pragma once
// The nonce of a Sign in with Apple request: a random text from a cryptographic source, sent to
// Apple hashed and to the account service in the clear, so the identity token can be matched to
// this one request. Static helpers only.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

class RawNonce {
public:
    // 64 characters, so a byte below 64 picks one with no bias; it has no capital W.
    static constexpr std::string_view kCharset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

    // length characters of kCharset; a length of 0 or less fails (Invalid), and so does a random
    // source that cannot deliver.
    static engine::Result<std::string> GenerateRandomString(int length);
    // The SHA-256 of the UTF-8 bytes, as 64 lower-case hexadecimal digits.
    static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);
};
