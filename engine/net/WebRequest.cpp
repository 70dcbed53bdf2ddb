/*
 * Gathers the settings of one HTTP request in a shared Transfer, hands it to the network thread
 * and reads the answer back out of it. The setters write to the Transfer only while sent_ is
 * false, because after the send the network thread holds it too. SendWebRequest turns that flag on
 * once, then either submits the Transfer or fails it on the spot. The answer's readers look at
 * done and aborted first, so an unfinished or aborted request shows no partial data.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/NetworkThread.h"

namespace engine {

namespace {
// Static objects, so accessors that return a reference have something lasting to refer to when
// there is no answer.
const std::string kEmpty;
const HeaderList kNoHeaders;

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// matter: std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

WebRequest::WebRequest(std::string url, std::string method) : transfer_(std::make_shared<Transfer>()) {
    transfer_->url = std::move(url);
    transfer_->method = std::move(method);
}

WebRequest::~WebRequest() { Abort(); }

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_unique<WebRequest>(std::move(url), "GET"); }

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
    auto request = std::make_unique<WebRequest>(std::move(url), "POST");
    request->SetBody(std::move(body));
    return request;
}

std::unique_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    auto request = Get(std::move(url));
    request->SetDownloadTexture(true);
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (sent_) {
        LogWarning("WebRequest: header " + name + " set after the request was sent; ignored");
        return;
    }
    // A line break inside a header would start a header (or a request) of the caller's choosing.
    const auto unsafe = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    // A colon would end the name early: name "A:b" with value "c" would read as header A with
    // value "b: c".
    if (name.empty() || unsafe(name) || unsafe(value) || name.find(':') != std::string::npos) {
        LogWarning("WebRequest: header \"" + name + "\" is not a valid header; ignored");
        return;
    }
    // Setting a name again replaces its value but keeps the first spelling and position: "Accept"
    // then "accept" leaves one entry, "Accept".
    for (auto& [n, v] : transfer_->headers) {
        if (SameName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    transfer_->headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetBody(std::string body) {
    if (sent_) return;
    transfer_->body = std::move(body);
    // Tells an empty body from none at all; Post with "" still sets it.
    transfer_->hasBody = true;
}

void WebRequest::SetDownloadTexture(bool decode) {
    if (!sent_) transfer_->decodeTexture = decode;
}

void WebRequest::SetTimeout(int seconds) {
    // 5 becomes 5000 ms; zero and negative values become 0, no time-out.
    if (!sent_) transfer_->timeoutMs = seconds > 0 ? static_cast<long>(seconds) * 1000 : 0;
}

void WebRequest::SetRedirectLimit(int limit) {
    if (!sent_) transfer_->redirectLimit = std::max(limit, 0);
}

void WebRequest::SetMaxBodyBytes(size_t bytes) {
    if (!sent_) transfer_->maxBodyBytes = bytes;
}

void WebRequest::SetChunkHandler(std::function<void(std::string_view chunk)> onChunk) {
    if (sent_) {
        LogWarning("WebRequest: a chunk handler set after " + transfer_->url + " was sent; ignored");
        return;
    }
    // Read before the move below, which leaves onChunk unspecified. An empty handler turns
    // streaming off.
    transfer_->streamBody = static_cast<bool>(onChunk);
    transfer_->onChunk = std::move(onChunk);
}

bool WebRequest::timedOut() const { return Answered() && transfer_->timedOut; }

void WebRequest::SetMaxTextureSide(int pixels) {
    if (!sent_) transfer_->maxTextureSide = std::max(pixels, 0);
}

bool WebRequest::CarriesSecret() const {
    if (Logger::HoldsSecret(transfer_->url) || Logger::HoldsSecret(transfer_->body)) return true;
    for (const auto& [name, value] : transfer_->headers)
        if (Logger::HoldsSecret(value)) return true;
    return false;
}

void WebRequest::Fail(std::string error) {
    transfer_->result = Result::ConnectionError;
    transfer_->error = std::move(error);
    // Set last, since readers take done to mean that result and error are filled in.
    transfer_->done = true;
}

WebRequest::SendAwaiter WebRequest::SendWebRequest() {
    if (!sent_) {
        // Stays true even if the send fails, so a request is never retried; awaiting it again
        // waits on the same transfer.
        sent_ = true;
        // Has to precede Submit, and runs here because the setters can no longer add a secret.
        if (transfer_->redirectLimit > 0 && CarriesSecret()) transfer_->redirectLimit = 0;
        std::shared_ptr<NetworkThread> network = NetworkThread::Current();
        if (!network) {
            Fail("no application is running");
        } else {
            transfer_->queue = MainThread::CurrentQueue();
            network->Submit(transfer_);
        }
    }
    // Carries a bare pointer, so the request must still exist when the await begins. After a
    // failure above, await_ready is already true and the routine goes on without suspending.
    return SendAwaiter{this};
}

void WebRequest::SendWebRequest(std::function<void()> done) {
    if (sent_) {
        LogWarning("WebRequest: " + transfer_->url + " was already sent; the second send is ignored");
        return;
    }
    // Stored before the send, so that even a quick answer finds it.
    transfer_->onDelivered = std::move(done);
    SendWebRequest();
    // A request that failed before reaching the network thread is done already: its answer is
    // still handed over on a later step, as every answer is.
    if (transfer_->done && transfer_->onDelivered) {
        std::function<void()> delivered = std::move(transfer_->onDelivered);
        transfer_->onDelivered = nullptr;
        // A weak reference lets the Transfer die with the request; lock() then gives null and the
        // callback is skipped.
        std::weak_ptr<Transfer> transfer = transfer_;
        auto handOver = [transfer, delivered = std::move(delivered)] {
            auto alive = transfer.lock();
            if (alive && !alive->aborted) delivered();
        };
        if (auto queue = MainThread::CurrentQueue().lock()) queue->Post(std::move(handOver));
        else handOver();
    }
}

void WebRequest::SendAwaiter::await_suspend(Routine::Handle h) const {
    // Holds the shared state, not the request: the condition may be asked after the routine's
    // frame (and the request in it) is gone.
    std::shared_ptr<Transfer> transfer = request->transfer_;
    // Abort sets done as well, so an aborted request also meets this condition.
    detail::Suspend(h, {WaitKind::Until, 0, 0, [transfer] { return transfer->done; }});
}

void WebRequest::Abort() {
    // An unsent request can still be sent after this, and an answer already in is kept.
    if (!sent_ || transfer_->done) return;
    // With the network thread gone there is nobody to call, so only the flag is set.
    if (auto network = transfer_->network.lock()) network->Cancel(transfer_);
    else transfer_->cancelled = true;
    transfer_->aborted = true;
    transfer_->done = true;
}

bool WebRequest::Answered() const { return transfer_->done && !transfer_->aborted; }

WebRequest::Result WebRequest::result() const {
    if (!transfer_->done) return Result::InProgress;
    return transfer_->aborted ? Result::ConnectionError : transfer_->result;
}

long WebRequest::responseCode() const { return Answered() ? transfer_->responseCode : 0; }

const std::string& WebRequest::error() const {
    static const std::string aborted = "Request aborted";
    if (!transfer_->done) return kEmpty;
    return transfer_->aborted ? aborted : transfer_->error;
}

const std::string& WebRequest::text() const { return Answered() ? transfer_->responseBody : kEmpty; }

const HeaderList& WebRequest::GetResponseHeaders() const { return Answered() ? transfer_->responseHeaders : kNoHeaders; }

std::shared_ptr<Texture2D> WebRequest::texture() const { return Answered() ? transfer_->texture : nullptr; }

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    if (!Answered()) return std::nullopt;
    const auto& headers = transfer_->responseHeaders;
    // Searched from the back: "X: 1" followed by "x: 2" yields "2". A header present but empty
    // gives an empty string, not nullopt.
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (SameName(it->first, name)) return it->second;
    return std::nullopt;
}

int WebRequest::ActiveCount() {
    auto network = NetworkThread::Current();
    return network ? network->InFlight() : 0;
}

}  // namespace engine
