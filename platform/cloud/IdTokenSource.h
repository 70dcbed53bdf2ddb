#pragma once
// What the cloud stores need from the signed-in account: whose data it is and a current ID token
// to prove it. The account service provides it; a store asks again for a forced refresh when the
// server turns a token down.
#include <string>

#include "engine/core/Task.h"

namespace platform::cloud {

class IdTokenSource {
public:
    virtual ~IdTokenSource() = default;
    // The signed-in user's id; empty with nobody signed in.
    virtual std::string UserId() const = 0;
    // A token valid for a while yet; a forced refresh fetches a new one whatever its age.
    virtual engine::Task<std::string> IdToken(bool forceRefresh) = 0;

    // The signed-in account of the running program; none in a scene built without one.
    static IdTokenSource* Current();
    static void SetCurrent(IdTokenSource* source);
};

}  // namespace platform::cloud
