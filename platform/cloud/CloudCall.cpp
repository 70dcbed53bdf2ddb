/*
 * Carries one call as a shared object through Start, SendWith, Answered and Finish. Each waiting
 * callback holds a pointer to it, so the caller of Send keeps nothing. A first 401 leads back to
 * Start with a forced refresh; other outcomes, a missing token included, end in Finish.
 */
#include "platform/cloud/CloudCall.h"

#include <utility>

namespace platform::cloud {

namespace {

struct Call : std::enable_shared_from_this<Call> {
    // Borrowed, not owned: the source must outlive the call, because a 401 asks it for a token
    // again long after Send has returned.
    IdTokenSource* tokens = nullptr;
    std::string scheme;
    CloudCall::MakeRequest make;
    std::function<void(CloudAnswer)> done;
    std::unique_ptr<engine::WebRequest> request;
    bool refreshed = false;
    int timeoutSeconds = CloudCall::kTimeoutSeconds;

    void Start(bool forceRefresh) {
        auto self = shared_from_this();
        tokens->IdToken(forceRefresh).Then([self](const engine::Result<std::string>& token) {
            if (!token.ok()) {
                self->Finish({0, {}, "no ID token: " + token.error().text});
                return;
            }
            self->SendWith(*token);
        });
    }

    void SendWith(const std::string& token) {
        request = make();
        request->SetRequestHeader("Authorization", scheme + " " + token);
        request->SetTimeout(timeoutSeconds);
        request->SetRedirectLimit(0);
        // The request is owned here, the callback holds only the call: a request that is
        // destroyed never calls back, so nothing keeps itself alive past the answer.
        auto self = shared_from_this();
        request->SendWebRequest([self] { self->Answered(); });
    }

    void Answered() {
        const long status = request->responseCode();
        // The flag allows one retry. A second 401 falls through and reaches the caller as status
        // 401 with the request's error.
        if (status == 401 && !refreshed) {
            refreshed = true;
            Start(true);
            return;
        }
        CloudAnswer answer;
        answer.status = status;
        answer.body = request->text();
        // A broken transfer can still carry a status, such as 200 with half a body, so the status
        // is reset to 0 and cannot pass for success.
        if (request->result() == engine::WebResult::ConnectionError ||
            request->result() == engine::WebResult::DataProcessingError) {
            answer.status = 0;
            answer.error = request->error().empty() ? "no answer" : request->error();
        } else if (status < 200 || status >= 300) {
            answer.error = request->error();
        }
        Finish(std::move(answer));
    }

    void Finish(CloudAnswer answer) {
        // Releasing the request also releases its callback's pointer to this call; this one keeps
        // the object alive until the function ends.
        auto keep = shared_from_this();
        auto callback = std::move(done);
        done = nullptr;
        // The request goes on the next step: this may be its own delivery callback.
        if (request) engine::MainThread::Post([r = std::shared_ptr<engine::WebRequest>(std::move(request))] {});
        if (callback) callback(std::move(answer));
    }
};

}  // namespace

void CloudCall::Send(IdTokenSource& tokens, std::string scheme, MakeRequest make, std::function<void(CloudAnswer)> done,
                     int timeoutSeconds) {
    auto call = std::make_shared<Call>();
    call->tokens = &tokens;
    call->scheme = std::move(scheme);
    call->make = std::move(make);
    call->done = std::move(done);
    call->timeoutSeconds = timeoutSeconds;
    call->Start(false);
}

}  // namespace platform::cloud
