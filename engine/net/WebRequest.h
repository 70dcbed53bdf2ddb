#pragma once
// One HTTP request of the game: method, address, raw body and headers in; status, headers, body
// (or a decoded texture) and an error text out. The transfer runs on the application's network
// thread and its answer is seen on the main thread; a routine awaits `SendWebRequest()`.
// Destroying the request, which a stopped routine does with its locals, cancels the transfer: the
// connection is dropped and nothing of it reaches the game. TLS is always verified, proxies come
// from the usual environment variables (http_proxy, https_proxy, all_proxy, no_proxy), and there
// is no time-out unless one is set.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/net/Transfer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class WebRequest {
public:
    using Result = WebResult;

    WebRequest(std::string url, std::string method);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url);
    // A POST with the raw body; no Content-Type is added (set one with SetRequestHeader).
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body);
    // A GET whose answer is decoded into a CPU-readable texture (texture()).
    static std::unique_ptr<WebRequest> GetTexture(std::string url);

    // Changes before SendWebRequest only; later calls are ignored with a warning.
    void SetRequestHeader(std::string name, std::string value);
    void SetBody(std::string body);
    void SetDownloadTexture(bool decode);
    // Seconds; 0 means none.
    void SetTimeout(int seconds);
    // How many redirects are followed; 0 follows none. A request that carries a registered
    // secret (Logger::RegisterSecret) in its address, headers or body follows none whatever is
    // set here: a key or token is never re-sent to wherever a server points.
    void SetRedirectLimit(int limit);
    // The most body bytes taken; a longer answer stops the transfer, which then fails
    // (DataProcessingError, "the answer is larger than N bytes"). 0, the default, takes any size.
    void SetMaxBodyBytes(size_t bytes);
    // Streams the body: `onChunk` gets the bytes on the main thread as they arrive, in order, each
    // call the bytes since the last one, all before the request reads as done (text() then stays
    // empty). It never runs once the request is destroyed or aborted; it may call Abort() to stop
    // a transfer whose rest is not wanted. Without a body limit the bytes a slow frame has not
    // taken yet are bounded only by the answer, so set one.
    void SetChunkHandler(std::function<void(std::string_view chunk)> onChunk);
    // For texture downloads: a picture whose header declares a wider or taller image is refused
    // before it is decoded. 0 (the default) takes any size.
    void SetMaxTextureSide(int pixels);

    const std::string& url() const { return transfer_->url; }
    const std::string& method() const { return transfer_->method; }

    struct SendAwaiter {
        WebRequest* request;
        bool await_ready() const { return request->isDone(); }
        void await_suspend(Routine::Handle h) const;
        void await_resume() const noexcept {}
    };
    // Starts the transfer (once). Inside a routine: `co_await request.SendWebRequest();`.
    SendAwaiter SendWebRequest();
    // Starts the transfer (once) for code that is not a routine, such as an asynchronous task:
    // `done` runs on the main thread when the answer is in. It never runs once the request is
    // destroyed or aborted, so the caller keeps the request alive and `done` must not own it.
    void SendWebRequest(std::function<void()> done);
    // Cancels a transfer under way; the request then reads as done with a connection error.
    void Abort();

    bool isDone() const { return transfer_->done; }
    Result result() const;
    // 0 when no answer came.
    long responseCode() const;
    // Empty on success; the transport's reason or the status line ("HTTP/1.1 404 Not Found").
    const std::string& error() const;
    // The transfer ended because its time-out ran out.
    bool timedOut() const;
    // The buffered body, empty until done.
    const std::string& text() const;
    // Header names compared without letter case; the last one wins when a name repeats.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const HeaderList& GetResponseHeaders() const;
    // The decoded picture of a texture download that succeeded; null otherwise.
    std::shared_ptr<Texture2D> texture() const;

    // Requests of the running application that were sent and are neither answered nor cancelled.
    static int ActiveCount();

private:
    void Fail(std::string error);
    bool CarriesSecret() const;
    // Done with an answer from the network thread, not given up by the game.
    bool Answered() const;

    std::shared_ptr<Transfer> transfer_;
    bool sent_ = false;
};

}  // namespace engine
