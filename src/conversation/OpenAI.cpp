/*
 * Sends dialogue to a completion service and captions to a picture service, and hands the results
 * to callbacks. ChatAsync and CreateImage read the settings, build a Call and return a routine;
 * from then on the routine works on its own copies. A completion is one request and one answer,
 * while a picture takes a request, repeated status polls and a download. Failures are mostly just
 * logged, without running the callback, so a caller must not count on being called back. The
 * static instance is how other code finds the component.
 */
#include "src/conversation/OpenAI.h"

#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "src/conversation/AzureChatData.h"
#include "src/conversation/AzureResultImage.h"
#include "src/conversation/OpenAIText.h"
#include "src/conversation/ServiceAddress.h"
#include "src/conversation/TextResult.h"
#include "src/data/JsonText.h"

namespace Scripts::NPC {

namespace {

// CompletionAddress puts the deployment name in place of {1}. The marker must stay: without it,
// find returns npos and replace throws.
constexpr const char* kCompletionPath = "openai/deployments/{1}/completions?api-version=2022-12-01";
constexpr const char* kImageApiVersion = "2022-08-03-preview";

// Everything one routine sends, copied out of the component when the routine is made, so that
// the routine never reads the component again (it may be gone by the time an answer comes).
struct Call {
    std::string url;
    std::string body;
    engine::HeaderList headers;
    // Empty when the call may go out; otherwise the reason, which the routine logs instead of
    // sending anything.
    std::string refusal;
};

bool Succeeded(const engine::WebRequest& request) { return request.result() == engine::WebResult::Success; }

// The parameters are taken by value because the routine is suspended during the request, when
// references to the caller's objects could already dangle.
engine::Routine SendCompletion(Call call, OpenAI::ReplyCallback callback) {
    if (!call.refusal.empty()) {
        engine::LogError("OpenAI: no reply is asked for: " + call.refusal);
        co_return;
    }
    engine::WebRequest request(call.url, "POST");
    for (const auto& [name, value] : call.headers) request.SetRequestHeader(name, value);
    // The headers can carry the key, which must not follow a redirect to another host.
    request.SetRedirectLimit(0);
    request.SetBody(std::move(call.body));
    const float sent = engine::Time::time();
    co_await request.SendWebRequest();
    const std::string t = OpenAIText::Seconds(engine::Time::time() - sent);
    if (!Succeeded(request)) {
        engine::LogError("Error: " + request.error() + " (" + t + " secs)");
        co_return;
    }
    engine::Log("Success (" + t + " secs)");
    engine::Log("Received: " + request.text());
    std::string error;
    std::optional<TextResult> result = TextResult::Parse(request.text(), &error);
    if (!result) {
        engine::LogError("OpenAI: the completion cannot be read: " + error);
        co_return;
    }
    if (!result->choices) {
        engine::LogError("OpenAI: the completion has no \"choices\"");
        co_return;
    }
    // An empty list counts as an empty reply and still reaches the callback, unlike a missing list
    // or a first choice without text, which end as errors.
    if (result->choices->empty()) {
        if (callback) callback(std::string());
        co_return;
    }
    const std::optional<std::string>& text = result->choices->front().text;
    if (!text) {
        engine::LogError("OpenAI: the completion's first choice has no \"text\"");
        co_return;
    }
    if (callback) callback(OpenAIText::Reply(*text));
}

// States after which no picture can come, with both spellings of the cancelled one. Case matters,
// and a status that is neither here nor "Succeeded" means ask again.
bool IsTerminal(const std::string& status) {
    return status == "Failed" || status == "Canceled" || status == "Cancelled" || status == "Deleted";
}

engine::Routine MakeImage(Call call, engine::HeaderList pollHeaders, OpenAI::ImageCallback callback) {
    if (!call.refusal.empty()) {
        engine::LogError("OpenAI: no picture is asked for: " + call.refusal);
        co_return;
    }
    const float sent = engine::Time::time();
    const auto elapsed = [sent] { return OpenAIText::Seconds(engine::Time::time() - sent); };

    std::string statusUrl;
    int interval = 0;
    {
        // The request lives in its own block, so it is released before the polling, which may take
        // long; only the status address and the interval are kept.
        engine::WebRequest request(call.url, "POST");
        for (const auto& [name, value] : call.headers) request.SetRequestHeader(name, value);
        request.SetRedirectLimit(0);
        request.SetBody(std::move(call.body));
        co_await request.SendWebRequest();
        if (!Succeeded(request)) {
            engine::LogError("Error: " + request.error() + " (" + elapsed() + " secs)");
            co_return;
        }
        engine::Log("Success (" + elapsed() + " secs)");
        engine::Log("Received: " + request.text());
        // A missing header becomes an empty address, which is left to the Refusal test below.
        statusUrl = request.GetResponseHeader("Operation-Location").value_or("");
        const std::optional<std::string> retryAfter = request.GetResponseHeader("Retry-after");
        const std::optional<std::int32_t> seconds = retryAfter ? OpenAIText::ParseInt32(*retryAfter) : std::nullopt;
        // Without an interval the service has not said when to ask again: the picture is dropped.
        if (!seconds) co_return;
        interval = *seconds;
    }
    // The polls carry the key too.
    if (const std::string why = ServiceAddress::Refusal(statusUrl); !why.empty()) {
        engine::LogError("OpenAI: the picture's status address is refused: " + why);
        co_return;
    }

    std::string status;
    for (int polls = 0; status != "Succeeded"; ++polls) {
        // Failed polls count too, so a service that keeps failing cannot hold the routine forever.
        if (polls == OpenAI::kMaxPolls) {
            engine::LogError("OpenAI: no picture after " + std::to_string(OpenAI::kMaxPolls) + " status polls; giving up");
            co_return;
        }
        // The wait also comes before the first poll, and the interval stays the one from the first
        // answer.
        co_await engine::WaitForSeconds(static_cast<float>(interval));
        engine::WebRequest poll(statusUrl, "GET");
        for (const auto& [name, value] : pollHeaders) poll.SetRequestHeader(name, value);
        poll.SetRedirectLimit(0);
        co_await poll.SendWebRequest();
        if (!Succeeded(poll)) {
            engine::LogError("Error: " + poll.error() + " (" + elapsed() + " secs)");
            // A failed poll leaves status as it was, so the loop asks again. An answer that
            // arrives but cannot be parsed ends the routine instead.
            continue;
        }
        engine::Log("Success (" + elapsed() + " secs)");
        engine::Log("Received: " + poll.text());
        std::string error;
        std::optional<AzureResultImage> state = AzureResultImage::Parse(poll.text(), &error);
        if (!state) {
            engine::LogError("OpenAI: the picture's status cannot be read: " + error);
            co_return;
        }
        // An absent status becomes an empty text, which is not terminal, so polling goes on.
        status = state->status.value_or("");
        engine::Log(status);
        if (IsTerminal(status)) {
            engine::LogError("OpenAI: the picture was not made: the service says " + status);
            co_return;
        }
        if (status != "Succeeded") continue;
        if (!state->result) {
            engine::LogError("OpenAI: the picture's status says Succeeded but holds no picture");
            co_return;
        }
        // No headers are set on this request, so the key is not sent to the picture's address.
        // Whatever the outcome, status is now "Succeeded" and the loop ends: a failed download is
        // not repeated.
        auto download = engine::WebRequest::GetTexture(state->result->contentUrl.value_or(""));
        co_await download->SendWebRequest();
        std::shared_ptr<engine::Texture2D> texture = download->texture();
        if (Succeeded(*download) && texture) {
            if (callback) callback(std::move(texture));
        } else {
            engine::LogError(download->error());
        }
    }
}

}  // namespace

void OpenAI::Awake() {
    if (instance && instance.get() != this) engine::LogWarning("OpenAI: a second one was created; the newest one is used");
    // The newest component takes over even when an older one is still alive.
    instance = this;
    // An unconfigured game says so in one line; a partly configured one names what is missing.
    if (apiKey.empty()) {
        engine::LogWarning("Please set api key and id for using open AI.");
    } else {
        if (provider != "openai" && endpoint.empty() && organizationID.empty())
            engine::LogWarning("OpenAI: neither openai.organizationID nor openai.endpoint is set; characters will not reply");
        if (imageEndpoint.empty())
            engine::LogWarning("OpenAI: openai.imageEndpoint is not set; characters will not draw pictures");
    }
    if (provider != "azure" && provider != "openai")
        engine::LogWarning("OpenAI: provider \"" + provider + "\" is not known (azure or openai); the azure form is used");
}

void OpenAI::OnDestroy() {
    // Clears the pointer only if it still refers to this one, so destroying an older component
    // does not disconnect its successor.
    if (instance.get() == this) instance = nullptr;
}

void OpenAI::SetDeploy(std::string value) { deploy = std::move(value); }

std::string OpenAI::CompletionAddress() const {
    // In the openai form the address does not name the model, so ChatAsync puts it in the body. In
    // the other form the deployment is part of the path.
    if (provider == "openai")
        return ServiceAddress::WithSlash(endpoint.empty() ? "https://api.openai.com/" : endpoint) + "v1/completions";
    const std::string base =
        endpoint.empty() ? "https://" + organizationID + "." + domain + "/" : ServiceAddress::WithSlash(endpoint);
    std::string path = kCompletionPath;
    path.replace(path.find("{1}"), 3, ServiceAddress::PathSegment(deploy));
    return base + path;
}

// Not a coroutine itself: the settings are read at the moment of the call, so a later SetDeploy
// does not affect a request already made.
engine::Routine OpenAI::ChatAsync(std::string systemDescription, std::vector<Chat> messages, ReplyCallback callback) {
    AzureChatData data;
    data.prompt = OpenAIText::Prompt(systemDescription, messages);
    Call call;
    call.url = CompletionAddress();
    // Tested apart from Refusal because the address built from an empty organizationID has a host
    // that starts with a dot; this way the log names the missing settings.
    if (provider != "openai" && endpoint.empty() && organizationID.empty())
        call.refusal = "neither openai.organizationID nor openai.endpoint is set";
    else
        call.refusal = ServiceAddress::Refusal(call.url);
    call.headers.emplace_back("Content-Type", "application/json");
    if (provider == "openai") {
        call.body = data.ToOpenAIJson(model.empty() ? deploy : model);
        // Without a key the header is left out altogether, whereas the azure form sends its key
        // header even when empty.
        if (!apiKey.empty()) call.headers.emplace_back("Authorization", "Bearer " + apiKey);
    } else {
        call.body = data.ToJson();
        call.headers.emplace_back("api-key", apiKey);
    }
    return SendCompletion(std::move(call), std::move(callback));
}

engine::Routine OpenAI::CreateImage(std::string content, ImageCallback callback) {
    Call call;
    engine::HeaderList headers{{"Content-Type", "application/json"}, {"api-key", apiKey}};
    if (imageEndpoint.empty()) {
        call.refusal = "openai.imageEndpoint (COMPANION_OPENAI_IMAGE_ENDPOINT) is not set";
    } else {
        call.url = ServiceAddress::WithSlash(imageEndpoint) + "dalle/text-to-image?api-version=" + kImageApiVersion;
        call.refusal = ServiceAddress::Refusal(call.url);
    }
    call.body = "{\"caption\":";
    // Quoted by JsonText, so a quotation mark or line break in the player's text cannot break the
    // body.
    Scripts::Data::JsonText::AppendString(call.body, content);
    call.body += ",\"resolution\":\"1024x1024\"}";
    // The first request and the polls send the same headers. They are copied here before the next
    // line moves them away.
    call.headers = headers;
    return MakeImage(std::move(call), std::move(headers), std::move(callback));
}

}  // namespace Scripts::NPC
