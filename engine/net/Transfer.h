#pragma once
// What one web request and the network thread share: the request as the game built it, the
// answer as the network thread collected it, and the flags that hand it from one to the other.
// The request fields are frozen once it is submitted; the answer fields belong to the network
// thread until the completion it posts has run on the main thread.
#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/render/Texture2D.h"

namespace engine {

class NetworkThread;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Transfer : std::enable_shared_from_this<Transfer> {
    // The request, set on the main thread before it is submitted.
    std::string url;
    std::string method;
    std::string body;
    bool hasBody = false;
    HeaderList headers;
    long timeoutMs = 0;
    long redirectLimit = 32;
    bool decodeTexture = false;
    // Body bytes taken at most (0: any size); a longer answer fails the transfer.
    size_t maxBodyBytes = 0;
    // Main thread: when set, the body is handed over in chunks as it arrives instead of being kept.
    std::function<void(std::string_view)> onChunk;
    bool streamBody = false;
    // Pictures wider or taller are refused before they are decoded; 0: no bound.
    int maxTextureSide = 0;
    std::weak_ptr<MainThreadQueue> queue;

    // The answer, written by the network thread.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    HeaderList responseHeaders;
    std::string responseBody;
    long responseCode = 0;
    WebResult result = WebResult::InProgress;
    std::string error;
    std::shared_ptr<Texture2D> texture;
    // Network thread: body bytes seen, and why the transfer stopped when it was not the server.
    size_t bodyBytes = 0;
    bool tooLarge = false;
    bool timedOut = false;

    // Streamed body bytes the main thread has not taken yet, and whether a hand-over is posted.
    std::mutex chunkMutex;
    std::string chunks;
    bool chunkPosted = false;

    // Set by the main thread when the game no longer wants the answer; the network thread drops
    // the transfer at its next turn and posts nothing.
    std::atomic<bool> cancelled{false};

    // Main thread only: the answer has been handed over (or the game gave up on it, which leaves
    // the answer fields to the network thread), and whether the request still counts as one in
    // flight of its network thread.
    bool done = false;
    bool aborted = false;
    bool counted = false;
    std::weak_ptr<NetworkThread> network;
    // Main thread only: run once when the answer is handed over (never for a cancelled transfer).
    // It must not own the request, or a transfer that never answers would keep itself alive.
    std::function<void()> onDelivered;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

}  // namespace engine
