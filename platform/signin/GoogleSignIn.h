#pragma once
// Google Sign-In as the game uses it: one interactive sign-in that ends with a Google ID token
// for the account service, and a sign-out. The desktop program's implementation is an installed
// app's browser flow; none is current when no Google client is configured.
#include <string>

#include "engine/core/Task.h"

namespace platform::signin {

struct GoogleAccount {
    std::string idToken;
    std::string email;
    std::string displayName;
    std::string photoUrl;
};

class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;
    virtual engine::Task<GoogleAccount> SignIn() = 0;
    virtual void SignOut() = 0;

    static GoogleSignIn* Current();
    static void SetCurrent(GoogleSignIn* client);
};

}  // namespace platform::signin
