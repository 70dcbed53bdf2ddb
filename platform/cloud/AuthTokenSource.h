#pragma once
// The signed-in account of an account service as the cloud stores see it: the user id of whoever
// is signed in now and that user's ID token. It reads the service on every call, so a sign-in,
// sign-out or deletion after the stores were made is seen at once. It owns nothing.
#include <string>

#include "platform/cloud/AuthService.h"
#include "platform/cloud/IdTokenSource.h"

namespace platform::cloud {

class AuthTokenSource : public IdTokenSource {
public:
    explicit AuthTokenSource(AuthService& service) : service_(service) {}

    std::string UserId() const override;
    engine::Task<std::string> IdToken(bool forceRefresh) override;

private:
    AuthService& service_;
};

}  // namespace platform::cloud
