#include "engine/net/NetworkThread.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// curl_global_init is not thread-safe and must run before any other curl call; the first
// network thread of the process does it on the main thread. It is never undone: libcurl's global
// state (and OpenSSL's behind it) lives as long as the process.
void InitCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Hands the streamed bytes that came since the last hand-over to the main thread.
void DeliverChunks(Transfer& transfer) {
    for (;;) {
        if (transfer.cancelled || transfer.aborted || transfer.done) return;
        std::string taken;
        {
            std::lock_guard lock(transfer.chunkMutex);
            taken.swap(transfer.chunks);
            transfer.chunkPosted = false;
        }
        if (taken.empty() || !transfer.onChunk) return;
        transfer.onChunk(taken);
    }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer->bodyBytes += bytes;
    if (transfer->maxBodyBytes > 0 && transfer->bodyBytes > transfer->maxBodyBytes) {
        // Returning less than was given stops the transfer.
        transfer->tooLarge = true;
        return 0;
    }
    if (!transfer->streamBody) {
        transfer->responseBody.append(data, bytes);
        return bytes;
    }
    bool post = false;
    {
        std::lock_guard lock(transfer->chunkMutex);
        transfer->chunks.append(data, bytes);
        post = !transfer->chunkPosted;
        transfer->chunkPosted = true;
    }
    if (post) {
        if (auto queue = transfer->queue.lock()) {
            // Posted before the transfer's completion, so every chunk is seen before it is done.
            queue->Post([alive = transfer->shared_from_this()] { DeliverChunks(*alive); });
        }
    }
    return bytes;
}

// Header lines arrive one by one, including the status line of every response on the way
// (interim 100 responses and redirects): only the last response's headers are kept.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line = Trim(std::string_view(data, size * count));
    if (line.starts_with("HTTP/")) {
        transfer->statusLine = std::string(line);
        transfer->responseHeaders.clear();
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        transfer->responseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                               std::string(Trim(line.substr(colon + 1))));
    }
    return size * count;
}

curl_slist* CurlHeaders(const Transfer& transfer) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : transfer.headers) {
        // "Name:" alone would tell curl to drop the header; "Name;" sends it with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // curl would otherwise hold back bodies over 1 KiB for a "100 Continue" that many servers
    // never send, adding a second to every such request.
    list = curl_slist_append(list, "Expect:");
    return list;
}

// The proxy exceptions: the user's no_proxy list plus this machine, which no proxy can reach on
// the user's behalf (a local model server must not be sent to the office proxy). Browsers do the
// same. Setting the option replaces curl's own reading of no_proxy, hence the merge.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            if (std::string_view(value) == "*") return "*";
            list += ",";
            list += value;
            break;
        }
    }
    return list;
}

}  // namespace

NetworkThread::NetworkThread() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

NetworkThread::~NetworkThread() {
    Shutdown();
    if (multi_) curl_multi_cleanup(multi_);
}

std::shared_ptr<NetworkThread> NetworkThread::Current() {
    Application* app = Application::Current();
    return app ? app->SharedService<NetworkThread>() : nullptr;
}

void NetworkThread::Submit(const std::shared_ptr<Transfer>& transfer) {
    transfer->network = weak_from_this();
    transfer->counted = true;
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back({transfer, false});
        if (!stopping_ && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    curl_multi_wakeup(multi_);
}

void NetworkThread::Cancel(const std::shared_ptr<Transfer>& transfer) {
    transfer->cancelled = true;
    Uncount(*transfer);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        commands_.push_back({transfer, true});
    }
    curl_multi_wakeup(multi_);
}

void NetworkThread::Uncount(Transfer& transfer) {
    if (!transfer.counted) return;
    transfer.counted = false;
    --inFlight_;
}

void NetworkThread::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
}

void NetworkThread::Run() {
    for (;;) {
        std::vector<Command> commands;
        bool stopping;
        {
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
            stopping = stopping_;
        }
        if (stopping) break;
        for (const Command& c : commands) {
            if (c.cancel)
                Drop(c.transfer.get());
            else if (!c.transfer->cancelled)
                Start(c.transfer);
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [raw, transfer] : running_) curl_multi_remove_handle(multi_, transfer->easy);
    running_.clear();
}

void NetworkThread::Start(const std::shared_ptr<Transfer>& transfer) {
    Transfer& t = *transfer;
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.result = WebResult::ConnectionError;
        t.error = "cannot make a transfer";
        if (auto queue = t.queue.lock()) queue->Post([transfer] { Delivered(*transfer); });
        return;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    if (t.redirectLimit > 0) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, t.redirectLimit);
    }
    if (t.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeoutMs);
    if (t.method == "GET" && !t.hasBody) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (t.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (t.method == "POST" || t.hasBody) {
            // The body stays put in the transfer until curl is done with it.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        }
        if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    }
    t.headerList = CurlHeaders(t);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_multi_add_handle(multi_, e);
    running_.emplace(&t, transfer);
}

void NetworkThread::Drop(Transfer* transfer) {
    auto it = running_.find(transfer);
    if (it == running_.end()) return;
    // Removing a transfer that is under way closes its connection: the server sees it go.
    curl_multi_remove_handle(multi_, transfer->easy);
    running_.erase(it);
}

void NetworkThread::Finish(CURL* easy, CURLcode code) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    auto it = running_.find(raw);
    if (it == running_.end()) return;
    std::shared_ptr<Transfer> transfer = it->second;
    curl_multi_remove_handle(multi_, easy);
    running_.erase(it);

    Transfer& t = *transfer;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
    if (t.tooLarge) {
        t.result = WebResult::DataProcessingError;
        t.error = "the answer is larger than " + std::to_string(t.maxBodyBytes) + " bytes";
        // Nothing of a refused answer is kept.
        t.responseBody.clear();
        t.responseBody.shrink_to_fit();
    } else if (code != CURLE_OK) {
        t.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        t.result = WebResult::ConnectionError;
        t.error = curl_easy_strerror(code);
        if (t.errorBuffer[0] != '\0') t.error += std::string(": ") + t.errorBuffer;
    } else if (t.responseCode >= 400) {
        t.result = WebResult::ProtocolError;
        t.error = t.statusLine.empty() ? "HTTP " + std::to_string(t.responseCode) : t.statusLine;
    } else {
        t.result = WebResult::Success;
        if (t.decodeTexture) {
            // Decoded here, so that a large picture costs the frame nothing.
            auto texture = std::make_shared<Texture2D>();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(t.responseBody.data());
            int width = 0, height = 0;
            const bool sized = Texture2D::ImageSize({bytes, t.responseBody.size()}, width, height);
            if (sized && t.maxTextureSide > 0 && (width > t.maxTextureSide || height > t.maxTextureSide)) {
                // Told by the header alone: a small file can claim a picture of gigabytes.
                t.result = WebResult::DataProcessingError;
                t.error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) + ", larger than " +
                          std::to_string(t.maxTextureSide) + "x" + std::to_string(t.maxTextureSide);
            } else if (sized && texture->LoadImage({bytes, t.responseBody.size()})) {
                texture->Apply();
                t.texture = std::move(texture);
            } else {
                t.result = WebResult::DataProcessingError;
                t.error = "the downloaded data is not an image";
            }
        }
    }
    if (t.cancelled) return;
    if (auto queue = t.queue.lock()) queue->Post([transfer] { Delivered(*transfer); });
}

void NetworkThread::Delivered(Transfer& transfer) {
    if (transfer.cancelled) return;
    // Chunks still waiting (there are none unless a hand-over is still queued) come first.
    if (transfer.streamBody) DeliverChunks(transfer);
    if (transfer.cancelled || transfer.aborted) return;
    transfer.done = true;
    if (auto network = transfer.network.lock()) network->Uncount(transfer);
    if (transfer.onDelivered) {
        std::function<void()> delivered = std::move(transfer.onDelivered);
        transfer.onDelivered = nullptr;
        delivered();
    }
}

}  // namespace engine
