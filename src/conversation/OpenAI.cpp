/*
 * Sends a character's prompt to one of three backends and hands the answer back through callbacks:
 * a hosted service that answers in one piece, an OpenAI-compatible server that streams, or the
 * game's own model. It also asks for pictures and polls until they are ready. The public methods
 * are plain functions: they copy settings and arguments into a Call or a turn list at once and
 * return a routine that works from those copies. A refused Call is turned down when its routine
 * runs, before anything is sent. Reply text passes through a ReplyStream on every backend, so one
 * rule decides where a reply ends.
 */
#include "src/conversation/OpenAI.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "platform/llm/LocalModel.h"
#include "src/cloud/FirestoreManager.h"
#include "src/conversation/AzureChatData.h"
#include "src/conversation/AzureResultImage.h"
#include "src/conversation/LocalFit.h"
#include "src/conversation/MemoryFold.h"
#include "src/conversation/OpenAIText.h"
#include "src/conversation/ReplyFault.h"
#include "src/conversation/ReplyStream.h"
#include "src/conversation/ServerSentEvents.h"
#include "src/conversation/ServiceAddress.h"
#include "src/conversation/TextResult.h"
#include "src/data/JsonText.h"

namespace Scripts::NPC {

namespace {

// CompletionAddress looks for the literal "{1}" here and puts the deployment name in its place;
// the marker has to stay, because std::string::replace throws when the search finds nothing.
constexpr const char* kCompletionPath = "openai/deployments/{1}/completions?api-version=2022-12-01";
constexpr const char* kImageApiVersion = "2022-08-03-preview";

// Everything one routine sends, copied out of the component when the routine is made, so that
// the routine never reads the component again (it may be gone by the time an answer comes).
struct Call {
    std::string url;
    std::string body;
    engine::HeaderList headers;
    // Non-empty means the call must not be sent. This text goes to the log, while refusalLine goes
    // to the failure handler.
    std::string refusal;
    // The line the player sees when the call is refused before it is sent.
    std::string refusalLine;
    int timeoutSeconds = 0;
};

// How a reply routine reports back. onPartial may run many times with the whole text so far, not
// just the new piece; after that comes a single onReply or onFailure, unless the routine is
// stopped first. Handlers left unset are skipped.
struct ReplyHandlers {
    OpenAI::ReplyCallback onReply;
    OpenAI::PartialCallback onPartial;
    OpenAI::FailureCallback onFailure;
    // A reply that broke off after some text fails instead of keeping what arrived.
    bool wholeOnly = false;

    void Fail(const std::string& line) const {
        if (onFailure) onFailure(line);
    }
};

bool Succeeded(const engine::WebRequest& request) { return request.result() == engine::WebResult::Success; }

// Sets up a completion request from the call. The body is moved out, so a Call can be prepared
// once; the url and timeout stay readable. Redirects are not followed, since the headers may carry
// the key and just the original address went through the refusal check.
void Prepare(engine::WebRequest& request, Call& call) {
    for (const auto& [name, value] : call.headers) request.SetRequestHeader(name, value);
    request.SetRedirectLimit(0);
    request.SetTimeout(call.timeoutSeconds);
    request.SetMaxBodyBytes(OpenAI::kMaxAnswerBytes);
    request.SetBody(std::move(call.body));
}

// The reply out of a whole completion answer, or the failure said and logged.
std::optional<std::string> ReadCompletion(const std::string& text, const ReplyHandlers& handlers) {
    // The branches run from the outside in, so each optional is known to hold a value before the
    // next one looks inside it. The three unreadable cases fall through to the shared Fail at the
    // end.
    const engine::Result<TextResult> result = TextResult::Parse(text);
    if (!result) {
        engine::LogError("OpenAI: the completion cannot be read: " + result.error().text);
    } else if (!result->choices) {
        engine::LogError("OpenAI: the completion has no \"choices\"");
    } else if (result->choices->empty()) {
        // An empty list of choices counts as an answer with no text: onReply gets an empty string
        // and onFailure is not called.
        return std::string();
    } else if (!result->choices->front().text) {
        engine::LogError("OpenAI: the completion's first choice has no \"text\"");
    } else {
        // The whole text is fed through the same ReplyStream that collects streamed pieces, so a
        // buffered answer is cut by the same rule as a streamed one.
        ReplyStream reply;
        reply.Add(*result->choices->front().text);
        return reply.Finish();
    }
    handlers.Fail(ReplyFault::Unreadable());
    return std::nullopt;
}

// The hosted service's form: one buffered answer.
engine::Routine SendCompletion(Call call, ReplyHandlers handlers) {
    if (!call.refusal.empty()) {
        engine::LogError("OpenAI: no reply is asked for: " + call.refusal);
        handlers.Fail(call.refusalLine);
        co_return;
    }
    engine::WebRequest request(call.url, "POST");
    const int timeout = call.timeoutSeconds;
    Prepare(request, call);
    const float sent = engine::Time::time();
    co_await request.SendWebRequest();
    const std::string t = OpenAIText::Seconds(engine::Time::time() - sent);
    if (!Succeeded(request)) {
        engine::LogError("Error: " + request.error() + " (" + t + " secs)");
        // The timeout is passed along so that the failure line can take the limit of this request
        // into account.
        handlers.Fail(ReplyFault::FromRequest(request, timeout));
        co_return;
    }
    engine::Log("Success (" + t + " secs)");
    engine::Log("Received: " + engine::Logger::Body(request.text()));
    if (std::optional<std::string> reply = ReadCompletion(request.text(), handlers); reply && handlers.onReply)
        handlers.onReply(std::move(*reply));
}

// What a streamed answer has brought so far.
struct StreamState {
    ServerSentEvents events;
    ReplyStream reply;
    // The body of a server that answered without streaming, kept to be read whole.
    std::string whole;
    // The text last given to onPartial. A chunk that leaves the shown text unchanged causes no
    // second call.
    std::string shownSent;
    bool unreadable = false;
    bool finished = false;  // "[DONE]" came
    bool stopped = false;   // the reply was complete; the rest of the stream was not wanted
};

// One event of a completion stream: a JSON text with choices[0].text, or "[DONE]".
void ReadEvent(StreamState& state, std::string_view data) {
    // Once the end marker or an unreadable event has come, later events in the same chunk are
    // ignored. This matters because one chunk can hold several events.
    if (state.finished || state.unreadable) return;
    if (data == "[DONE]") {
        state.finished = true;
        return;
    }
    const engine::Result<TextResult> event = TextResult::Parse(data);
    if (!event) {
        engine::LogError("OpenAI: an event of the completion stream cannot be read: " + event.error().text);
        state.unreadable = true;
        return;
    }
    // An event without choices adds no text and is not an error; the stream simply goes on.
    if (!event->choices || event->choices->empty()) return;
    if (const std::optional<std::string>& text = event->choices->front().text) state.reply.Add(*text);
}

// An OpenAI-compatible server: the answer streams as server-sent events and the reply grows as
// they come. A server that answers whole instead is read whole.
engine::Routine StreamCompletion(Call call, ReplyHandlers handlers) {
    if (!call.refusal.empty()) {
        engine::LogError("OpenAI: no reply is asked for: " + call.refusal);
        handlers.Fail(call.refusalLine);
        co_return;
    }
    engine::WebRequest request(call.url, "POST");
    const int timeout = call.timeoutSeconds;
    Prepare(request, call);
    StreamState state;
    engine::WebRequest* live = &request;
    // The handler holds references to state and handlers and a pointer to the request, all of
    // which live in this coroutine's frame. It must not be kept anywhere that outlives the frame.
    request.SetChunkHandler([&state, live, &handlers](std::string_view chunk) {
        const auto onData = [&state](std::string_view data) { ReadEvent(state, data); };
        if (!state.events.Feed(chunk, onData)) state.unreadable = true;
        // Until the first data event is seen, the raw bytes are kept as well, in case the server
        // is answering with one plain JSON body. The size is tested before appending, so the last
        // chunk may carry the text past the limit.
        if (!state.events.sawData() && state.whole.size() < OpenAI::kMaxAnswerBytes) state.whole.append(chunk);
        if (state.reply.shown() != state.shownSent) {
            state.shownSent = state.reply.shown();
            if (handlers.onPartial) handlers.onPartial(state.shownSent);
        }
        // Ends the transfer early, either because the reply is complete or because the stream
        // cannot be read. stopped is set just for the first case, so that the checks after the
        // await take that abort for a success, whatever the request's own result says.
        if (state.reply.complete() || state.unreadable) {
            state.stopped = !state.unreadable;
            live->Abort();
        }
    });
    const float sent = engine::Time::time();
    co_await request.SendWebRequest();
    const std::string t = OpenAIText::Seconds(engine::Time::time() - sent);
    // With nothing shown yet, an unreadable stream is a plain failure. If some text had arrived,
    // the code goes on to the checks below, which decide whether it is kept.
    if (state.unreadable && state.reply.shown().empty()) {
        handlers.Fail(ReplyFault::Unreadable());
        co_return;
    }
    if (!state.stopped && !Succeeded(request)) {
        engine::LogError("Error: " + request.error() + " (" + t + " secs)");
        // A reply that broke off is kept when the player has already seen part of it. With
        // wholeOnly, as for a memory fold, half a text is worse than none and the call fails.
        if (state.reply.shown().empty() || handlers.wholeOnly) {
            handlers.Fail(ReplyFault::FromRequest(request, timeout));
            co_return;
        }
        engine::LogWarning("OpenAI: the reply broke off; what arrived is kept");
    } else {
        engine::Log("Success (" + t + " secs)");
    }
    // Lets the parser hand over an event still waiting when the body ended. This has to come
    // before the sawData test and before Finish, or the last words could be missing from the
    // reply.
    if (!state.stopped && Succeeded(request)) state.events.End([&state](std::string_view data) { ReadEvent(state, data); });
    // No data event in a successful answer means the server did not stream. The kept body is then
    // read as one completion, and ReadCompletion reports any failure itself.
    if (!state.events.sawData() && Succeeded(request)) {
        engine::Log("Received: " + engine::Logger::Body(state.whole));
        if (std::optional<std::string> reply = ReadCompletion(state.whole, handlers); reply && handlers.onReply)
            handlers.onReply(std::move(*reply));
        co_return;
    }
    std::string reply = state.reply.Finish();
    engine::Log("Received: " + engine::Logger::Body(reply));
    if (handlers.onReply) handlers.onReply(std::move(reply));
}

// Counts local replies from the moment they are queued until the model reports their end. A
// cancelled reply, or one whose routine is gone, still counts until its last callback has run.
std::atomic<int> localInFlight{0};

// What one reply of the game's own model has brought so far. The model's callbacks hold it
// weakly: once the routine is gone they change nothing.
struct LocalState {
    // Filled by the model's callbacks and read once a frame by LocalCompletion. generating tells
    // whether there is work to cancel, and id means something only once Generate has returned;
    // done ends the waiting loop, with or without an error.
    ReplyStream reply;
    std::shared_ptr<platform::llm::LanguageModel> model;
    platform::llm::GenerationId id = 0;
    bool generating = false;
    bool done = false;
    std::optional<engine::Error> error;
    // Told how many of the oldest turns the context leaves out, once the model is there.
    OpenAI::LeftOutCallback onLeftOut;
};

// Stops the model's work on a reply whose routine ended early (its character went away).
struct LocalGuard {
    std::shared_ptr<LocalState> state;
    // Runs when the coroutine frame is destroyed, on a normal end too. By then the end callback
    // has cleared generating, so a finished reply is not cancelled.
    ~LocalGuard() {
        if (state && state->generating && state->model) state->model->Cancel(state->id);
    }
};

// Queues the work until the model is ready, then starts generating. The counter goes up once here
// and comes down once on either path: in the ready callback when generation never starts, or in
// the end callback when it does.
void StartLocal(const std::shared_ptr<LocalState>& state, platform::llm::LocalModel& local,
                std::vector<platform::llm::ChatTurn> turns, platform::llm::GenerateOptions options) {
    std::weak_ptr<LocalState> weak = state;
    ++localInFlight;
    local.WhenReady([weak, turns = std::move(turns), options = std::move(options)](
                        engine::Result<std::shared_ptr<platform::llm::LanguageModel>> ready) mutable {
        std::shared_ptr<LocalState> s = weak.lock();
        // Either the routine went away while the model was loading, or the model could not be made
        // ready. A state that still exists must be marked done here, or its routine would wait for
        // ever.
        if (!s || !ready) {
            if (s) {
                s->error = ready ? engine::Fail(engine::ErrorKind::Cancelled, "stopped") : ready.error();
                s->done = true;
            }
            --localInFlight;
            return;
        }
        s->model = *ready;
        // Drops the oldest turns after the system turn, which stays at index 0. With a system
        // turn, four history turns and leftOut = 2, indexes 1 and 2 are erased, leaving the system
        // turn and the two newest. onLeftOut hears the count before generation starts.
        if (const size_t leftOut = LocalFit::TurnsLeftOut(*s->model, turns, options.maxTokens); leftOut > 0) {
            turns.erase(turns.begin() + 1, turns.begin() + 1 + static_cast<std::ptrdiff_t>(leftOut));
            if (s->onLeftOut) s->onLeftOut(leftOut);
        }
        // Set before the call to Generate, so that an end callback running inside that call could
        // still clear it without being overwritten afterwards.
        s->generating = true;
        s->id = s->model->Generate(
            std::move(turns), std::move(options),
            [weak](const std::string& piece) {
                if (std::shared_ptr<LocalState> live = weak.lock()) live->reply.Add(piece);
            },
            [weak](engine::Result<std::string> whole) {
                if (std::shared_ptr<LocalState> live = weak.lock()) {
                    live->generating = false;
                    // A cancel is not recorded as an error, because LocalCompletion itself cancels
                    // once the reply is complete, and that reply must then end as a success.
                    if (!whole && whole.error().kind != engine::ErrorKind::Cancelled) live->error = whole.error();
                    live->done = true;
                }
                --localInFlight;
            });
    });
}

// The game's own language model: the reply grows piece by piece as the model writes it, and the
// same reply rule and cap as a streamed answer's apply.
engine::Routine LocalCompletion(std::vector<platform::llm::ChatTurn> turns, platform::llm::GenerateOptions options,
                                ReplyHandlers handlers, OpenAI::LeftOutCallback onLeftOut = {}) {
    std::shared_ptr<platform::llm::LocalModel> local = platform::llm::LocalModel::Shared();
    if (!local) {
        engine::LogError("OpenAI: no reply is asked for: this program runs no local language model");
        handlers.Fail(ReplyFault::NoService());
        co_return;
    }
    auto state = std::make_shared<LocalState>();
    state->onLeftOut = std::move(onLeftOut);
    // Declared before the first co_await, so that a routine stopped at any later point still
    // cancels its generation.
    LocalGuard guard{state};
    const float sent = engine::Time::time();
    StartLocal(state, *local, std::move(turns), std::move(options));
    std::string shownSent;
    // Looks at the shared state once a frame and calls the handlers from this routine rather than
    // from the model's callbacks. Several pieces that arrive within one frame therefore make a
    // single onPartial call. After a cancel the loop keeps running until the end callback sets
    // done.
    while (!state->done) {
        co_await engine::NextFrame();
        if (state->reply.shown() != shownSent) {
            shownSent = state->reply.shown();
            if (handlers.onPartial) handlers.onPartial(shownSent);
        }
        // The reply is whole (a speaker label came, or the cap): the rest is not wanted.
        if (state->reply.complete() && state->generating && state->model) state->model->Cancel(state->id);
    }
    const std::string t = OpenAIText::Seconds(engine::Time::time() - sent);
    // The same rule as for a broken stream: an error fails the call when no text was shown or the
    // caller wants all or nothing; otherwise the text so far becomes the reply.
    if (state->error && (state->reply.shown().empty() || handlers.wholeOnly)) {
        engine::LogError("OpenAI: the local model gives no reply: " + state->error->text + " (" + t + " secs)");
        handlers.Fail(ReplyFault::Local(*state->error));
        co_return;
    }
    if (state->error) engine::LogWarning("OpenAI: the local reply broke off (" + state->error->text + "); what arrived is kept");
    else engine::Log("Success (" + t + " secs)");
    std::string reply = state->reply.Finish();
    engine::Log("Received: " + engine::Logger::Body(reply));
    if (handlers.onReply) handlers.onReply(std::move(reply));
}

// The states after which no picture will come, with both spellings of cancelled. Any status other
// than these and "Succeeded", an empty one included, leads to another poll.
bool IsTerminal(const std::string& status) {
    return status == "Failed" || status == "Canceled" || status == "Cancelled" || status == "Deleted";
}

// Posts the caption, then polls the status address named in the answer, then downloads the
// picture. Every early way out just logs or returns without the callback; DrawImage turns that
// silence into a failure for the caller.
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
        engine::Log("Received: " + engine::Logger::Body(request.text()));
        // The answer to the post holds no picture, only headers saying where to ask for it and how
        // many seconds to wait between polls.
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
    // Failed polls count towards the limit too, since continue still reaches ++polls. The limit is
    // tested before the wait, so exactly kMaxPolls polls are made before giving up.
    for (int polls = 0; status != "Succeeded"; ++polls) {
        if (polls == OpenAI::kMaxPolls) {
            engine::LogError("OpenAI: no picture after " + std::to_string(OpenAI::kMaxPolls) + " status polls; giving up");
            co_return;
        }
        co_await engine::WaitForSeconds(static_cast<float>(interval));
        engine::WebRequest poll(statusUrl, "GET");
        for (const auto& [name, value] : pollHeaders) poll.SetRequestHeader(name, value);
        poll.SetRedirectLimit(0);
        poll.SetMaxBodyBytes(OpenAI::kMaxAnswerBytes);
        co_await poll.SendWebRequest();
        // A poll that fails in transit is tried again after the same interval, with status left as
        // it was. An answer that arrives but cannot be parsed ends the routine instead.
        if (!Succeeded(poll)) {
            engine::LogError("Error: " + poll.error() + " (" + elapsed() + " secs)");
            continue;
        }
        engine::Log("Success (" + elapsed() + " secs)");
        engine::Log("Received: " + engine::Logger::Body(poll.text()));
        const engine::Result<AzureResultImage> state = AzureResultImage::Parse(poll.text());
        if (!state) {
            engine::LogError("OpenAI: the picture's status cannot be read: " + state.error().text);
            co_return;
        }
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
        // The download is made without the poll headers, so the key is not sent to the picture's
        // address.
        auto download = engine::WebRequest::GetTexture(state->result->contentUrl.value_or(""));
        download->SetMaxTextureSide(OpenAI::kMaxPictureSide);
        co_await download->SendWebRequest();
        std::shared_ptr<engine::Texture2D> texture = download->texture();
        // Two limits apply: kMaxPictureSide is set on the download itself, and a picture that came
        // through but is larger than kPictureSide on either side is scaled down before it is
        // handed on.
        if (texture && (texture->width() > OpenAI::kPictureSide || texture->height() > OpenAI::kPictureSide))
            texture = std::make_shared<engine::Texture2D>(texture->ScaledToFit(OpenAI::kPictureSide));
        // Whichever branch runs, status is now "Succeeded" and the loop ends; a failed download is
        // not tried again.
        if (Succeeded(*download) && texture) {
            if (callback) callback(std::move(texture));
        } else {
            engine::LogError(download->error());
        }
    }
}

// A picture routine that says when it gave up, so that the caller can give back what it took. A
// routine stopped with its component says nothing: its frame is gone before this point.
engine::Routine DrawImage(Call call, engine::HeaderList pollHeaders, OpenAI::ImageCallback callback,
                          OpenAI::FailureCallback onFailure) {
    // Lives in this frame, which waits for MakeImage to finish, so the lambda may hold it by
    // reference.
    bool delivered = false;
    co_await MakeImage(std::move(call), std::move(pollHeaders), [&delivered, &callback](std::shared_ptr<engine::Texture2D> picture) {
        delivered = true;
        if (callback) callback(std::move(picture));
    });
    // The failure line is empty: the caller learns that no picture came, but gets no text to show.
    if (!delivered && onFailure) onFailure(std::string());
}

}  // namespace

// The local model is used when asked for by name, or when the provider is "azure" and key,
// endpoint and organization are all empty. Setting any one of the three switches to the hosted
// form, and "openai" never falls back to the local model.
bool OpenAI::UsesLocalModel() const {
    if (provider == "local") return true;
    // With no completion service set up at all, the characters answer with the game's own model.
    return provider == "azure" && apiKey.empty() && endpoint.empty() && organizationID.empty();
}

int OpenAI::LocalRepliesInFlight() { return localInFlight.load(); }

void OpenAI::Awake() {
    if (instance && instance.get() != this) engine::LogWarning("OpenAI: a second one was created; the newest one is used");
    instance = this;
    // The cloud record's deployment name reaches the completion client through this.
    varnel::Cloud::FirestoreManager::deploy = [](const engine::Ref<OpenAI>& ai, const std::string& model) {
        OpenAI* client = ai ? ai.get() : OpenAI::instance.get();
        if (client) client->SetDeploy(model);
    };
    if (UsesLocalModel()) {
        engine::Log("OpenAI: the characters reply with the game's own language model");
        if (imageEndpoint.empty()) engine::Log("OpenAI: openai.imageEndpoint is not set; characters will not draw pictures");
    } else if (apiKey.empty()) {
        engine::LogWarning("Please set api key and id for using open AI.");
    } else {
        if (provider != "openai" && endpoint.empty() && organizationID.empty())
            engine::LogWarning("OpenAI: neither openai.organizationID nor openai.endpoint is set; characters will not reply");
        if (imageEndpoint.empty())
            engine::LogWarning("OpenAI: openai.imageEndpoint is not set; characters will not draw pictures");
    }
    if (provider != "azure" && provider != "openai" && provider != "local")
        engine::LogWarning("OpenAI: provider \"" + provider + "\" is not known (azure, openai or local); the azure form is used");
}

void OpenAI::OnDestroy() {
    // The newest client takes over instance in Awake, so an older one destroyed later must not
    // clear it.
    if (instance.get() == this) instance = nullptr;
}

void OpenAI::SetDeploy(std::string value) { deploy = std::move(value); }

// Builds the address from the settings as they are now. For "openai" it is the endpoint, or the
// public one when none is set, plus "v1/completions". Otherwise the organization forms the host
// name unless an endpoint is given, and a deploy of "chat" gives the path
// "openai/deployments/chat/completions?api-version=2022-12-01".
std::string OpenAI::CompletionAddress() const {
    if (provider == "openai")
        return ServiceAddress::WithSlash(endpoint.empty() ? "https://api.openai.com/" : endpoint) + "v1/completions";
    const std::string base =
        endpoint.empty() ? "https://" + organizationID + "." + domain + "/" : ServiceAddress::WithSlash(endpoint);
    std::string path = kCompletionPath;
    path.replace(path.find("{1}"), 3, ServiceAddress::PathSegment(deploy));
    return base + path;
}

namespace {

// A request to the hosted service or an OpenAI-compatible server, with the client's settings as
// they are now.
engine::Routine HostedCompletion(const OpenAI& client, const AzureChatData& data, ReplyHandlers handlers) {
    Call call;
    call.url = client.CompletionAddress();
    // A negative setting is taken as 0.
    call.timeoutSeconds = std::max(client.timeoutSeconds, 0);
    // This case is tested apart from the address check because an address is still built when
    // nothing is set up, with an empty organization in the host name. It also gives the player a
    // different line.
    if (client.provider != "openai" && client.endpoint.empty() && client.organizationID.empty()) {
        call.refusal = "neither openai.organizationID nor openai.endpoint is set";
        call.refusalLine = ReplyFault::NoService();
    } else {
        call.refusal = ServiceAddress::Refusal(call.url);
        call.refusalLine = ReplyFault::AddressRefused();
    }
    call.headers.emplace_back("Content-Type", "application/json");
    if (client.provider == "openai") {
        // The model setting wins, and the deployment name stands in when it is empty. The key is
        // optional in this form, so a server that needs none gets no Authorization header.
        call.body = data.ToOpenAIJson(client.model.empty() ? client.deploy : client.model);
        if (!client.apiKey.empty()) call.headers.emplace_back("Authorization", "Bearer " + client.apiKey);
        return StreamCompletion(std::move(call), std::move(handlers));
    }
    call.body = data.ToJson();
    call.headers.emplace_back("api-key", client.apiKey);
    return SendCompletion(std::move(call), std::move(handlers));
}

}  // namespace

engine::Routine OpenAI::ChatAsync(std::string systemDescription, std::vector<Chat> messages, ReplyCallback callback,
                                  PartialCallback onPartial, FailureCallback onFailure, LeftOutCallback onLeftOut) {
    ReplyHandlers handlers{std::move(callback), std::move(onPartial), std::move(onFailure)};
    if (UsesLocalModel()) {
        // The description is the system turn and the history the turns, through the model's own
        // chat template; the oldest turns that do not fit the model's context are left out (and
        // named to onLeftOut).
        std::vector<platform::llm::ChatTurn> turns;
        turns.push_back({"system", systemDescription});
        // Only the role "AI" becomes the assistant; every other role is sent as the user.
        for (const Chat& entry : messages) turns.push_back({entry.role == "AI" ? "assistant" : "user", entry.content});
        platform::llm::GenerateOptions options;
        if (const auto local = platform::llm::LocalModel::Shared()) options.maxTokens = local->settings().maxTokens;
        options.stop = {"\nHuman:", "\nAI:"};
        return LocalCompletion(std::move(turns), std::move(options), std::move(handlers), std::move(onLeftOut));
    }
    AzureChatData data;
    // max(promptBytes, 1) keeps a zero or negative setting from turning into a huge size_t, which
    // would switch the limit off.
    const std::vector<Chat> fitted =
        OpenAIText::FitHistory(systemDescription, messages, static_cast<size_t>(std::max(promptBytes, 1)));
    data.prompt = OpenAIText::Prompt(systemDescription, fitted);
    // On this path the caller hears about dropped lines during the ChatAsync call itself, before
    // the routine runs; on the local path it hears later, once the model is ready. With 10
    // messages of which 7 fit, it is told 3.
    if (onLeftOut && fitted.size() < messages.size()) onLeftOut(messages.size() - fitted.size());
    return HostedCompletion(*this, data, std::move(handlers));
}

// Asks for a new memory text made from the old one and the given lines. onDone gets either the
// cleaned text or an error, and an empty summary counts as an error, so that a caller does not
// replace a good memory with nothing.
engine::Routine OpenAI::FoldAsync(std::string name, std::string memorySoFar, std::vector<Chat> lines, FoldCallback onDone) {
    ReplyHandlers handlers;
    // A summary cut off midway would lose facts without a sign, so a broken answer has to fail
    // here.
    handlers.wholeOnly = true;
    handlers.onReply = [onDone, name](std::string text) {
        std::string memory = MemoryFold::Answer(name, text);
        if (!onDone) return;
        if (memory.empty()) onDone(engine::Fail(engine::ErrorKind::Invalid, "the summary came back empty"));
        else onDone(std::move(memory));
    };
    handlers.onFailure = [onDone](std::string line) {
        if (onDone) onDone(engine::Fail(engine::ErrorKind::Unavailable, line));
    };
    if (UsesLocalModel()) {
        platform::llm::GenerateOptions options;
        options.maxTokens = MemoryFold::kMaxTokens;
        options.temperature = MemoryFold::kTemperature;
        options.seed = MemoryFold::kSeed;
        options.stop = MemoryFold::Stops(name);
        return LocalCompletion(MemoryFold::Turns(name, memorySoFar, lines), std::move(options), std::move(handlers));
    }
    AzureChatData data;
    data.prompt = MemoryFold::Prompt(name, memorySoFar, lines);
    data.max_tokens = MemoryFold::kMaxTokens;
    data.temperature = MemoryFold::kTemperature;
    return HostedCompletion(*this, data, std::move(handlers));
}

// How many bytes of queued lines one fold may carry, based on the prompt limit or, for the local
// model, on its context size.
size_t OpenAI::FoldBatchBytes() const {
    // Room for the instruction, the memory so far and the answer; the rest may be lines.
    constexpr size_t kAround = 1200;
    size_t room = static_cast<size_t>(std::max(promptBytes, 1));
    if (UsesLocalModel()) {
        const auto local = platform::llm::LocalModel::Shared();
        // Without a local model to ask, the default settings supply the context size.
        const int tokens = local ? local->settings().contextTokens : platform::llm::LocalSettings{}.contextTokens;
        // About three bytes of English to a token, with the answer's tokens kept free.
        room = static_cast<size_t>(std::max(tokens - MemoryFold::kMaxTokens, 0)) * 3;
    }
    // The comparison keeps the unsigned subtraction from wrapping. A room of 3000 leaves 1800 for
    // lines, before the upper limit; a room of 1000 gives 0, which is raised to 200. kBatchBytes
    // must not be below 200, since std::clamp needs ordered bounds.
    return std::clamp(room > kAround ? room - kAround : size_t{0}, size_t{200}, MemoryFold::kBatchBytes);
}

engine::Routine OpenAI::CreateImage(std::string content, ImageCallback callback, FailureCallback onFailure) {
    Call call;
    engine::HeaderList headers{{"Content-Type", "application/json"}, {"api-key", apiKey}};
    // A missing endpoint is not reported here but set as a refusal, so the caller hears of it
    // through onFailure once the routine runs.
    if (imageEndpoint.empty()) {
        call.refusal = "openai.imageEndpoint (COMPANION_OPENAI_IMAGE_ENDPOINT) is not set";
    } else {
        call.url = ServiceAddress::WithSlash(imageEndpoint) + "dalle/text-to-image?api-version=" + kImageApiVersion;
        call.refusal = ServiceAddress::Refusal(call.url);
    }
    call.body = "{\"caption\":";
    // AppendString has to supply the quotes around the caption as well as the escaping, since the
    // pieces before and after it contain none for it.
    Scripts::Data::JsonText::AppendString(call.body, content);
    call.body += ",\"resolution\":\"1024x1024\"}";
    // Copied here and moved in the next statement: the post and the later polls each need their
    // own list with the key.
    call.headers = headers;
    return DrawImage(std::move(call), std::move(headers), std::move(callback), std::move(onFailure));
}

}  // namespace Scripts::NPC
