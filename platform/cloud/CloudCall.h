#pragma once
// One authorised call to a cloud service: fetches the signed-in user's ID token, sends the
// request with it and, when the server turns the token down (401), refreshes it once and sends
// again. The answer (status and body, or why none came) is handed to `done` on the main thread.
// The call keeps itself alive until it has answered.
#include <functional>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "platform/cloud/IdTokenSource.h"

namespace platform::cloud {

struct CloudAnswer {
    // 0 when no answer came (refused, timed out, cut short); `error` then says why.
    long status = 0;
    std::string body;
    std::string error;
};

class CloudCall {
public:
    // Builds the request again for each send; the scheme word goes before the token ("Bearer").
    using MakeRequest = std::function<std::unique_ptr<engine::WebRequest>()>;

    // A call that has no whole answer within `timeoutSeconds` (per send) fails as unanswered.
    static void Send(IdTokenSource& tokens, std::string scheme, MakeRequest make,
                     std::function<void(CloudAnswer)> done, int timeoutSeconds = kTimeoutSeconds);

    // How long a call may take before it counts as failed, unless the store is told otherwise.
    static constexpr int kTimeoutSeconds = 30;
};

}  // namespace platform::cloud
