// Feeds arbitrary text to the readers of the account service's answers (a sign-in answer and a
// token refresh answer): no crash, no leak, no undefined behaviour on the clock however large a
// lifetime is claimed, and a user taken always has its id and both tokens.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "platform/cloud/FirebaseAuthService.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Logger::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::cloud::FirebaseAuthService;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto answer = engine::OutsideJson::Parse(text);
    if (!answer || !answer->is_object()) return 0;
    const auto user = FirebaseAuthService::UserFromAnswer(*answer, "anonymous");
    if (user && (user->uid.empty() || user->idToken.empty() || user->refreshToken.empty())) std::abort();
    for (const char* member : {"expiresIn", "expires_in"}) {
        const std::chrono::seconds lifetime = FirebaseAuthService::TokenLifetime(*answer, member);
        if (lifetime <= std::chrono::seconds(0) || lifetime > std::chrono::hours(24)) std::abort();
        (void)(engine::Clock::Now() + lifetime);
    }
    return 0;
}
