/*
 * Forwards each question to the account service, giving an empty user id when nobody is signed in.
 */
#include "platform/cloud/AuthTokenSource.h"

namespace platform::cloud {

std::string AuthTokenSource::UserId() const {
    const auto& user = service_.CurrentUser();
    return user ? user->uid : std::string();
}

engine::Task<std::string> AuthTokenSource::IdToken(bool forceRefresh) { return service_.GetIdToken(forceRefresh); }

}  // namespace platform::cloud
