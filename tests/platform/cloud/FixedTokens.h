#pragma once
// The signed-in account for the stores' tests: a fixed user id and a token that changes with
// each forced refresh ("token-1", "token-2", ...), or no token at all when told to fail.
#include <string>

#include "platform/cloud/IdTokenSource.h"

namespace testing_support {

class FixedTokens : public platform::cloud::IdTokenSource {
public:
    std::string UserId() const override { return "user-1"; }
    engine::Task<std::string> IdToken(bool forceRefresh) override {
        if (fail) return engine::FromError<std::string>(engine::ErrorKind::Unavailable, "signed out");
        if (forceRefresh) ++generation;
        return engine::FromResult("token-" + std::to_string(generation));
    }
    int generation = 1;
    bool fail = false;
};

}  // namespace testing_support
