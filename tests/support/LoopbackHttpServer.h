#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib, its own threads) for tests of the game's web
// clients: it records every request exactly as it arrived and answers through the test's handler.
// Answers can be held back until the test lets them go, so a test decides when a response lands.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

namespace testing_support {

class LoopbackHttpServer {
public:
    struct Seen {
        std::string method;
        std::string target;  // path and query as sent
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
        std::string body;
        // The value of the header (name without letter case), empty when absent.
        std::string Header(std::string_view name) const;
        bool HasHeader(std::string_view name) const;
    };
    using Handler = std::function<void(const Seen&, httplib::Response&)>;

    // `threads` bounds how many requests are served (or held) at once.
    explicit LoopbackHttpServer(Handler handler, size_t threads = 16);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string Url(std::string_view path = "/") const;

    std::vector<Seen> Requests() const;
    size_t RequestCount() const;
    // Blocks until at least `count` requests have arrived or the bound passed; true if they did.
    bool WaitForRequests(size_t count, std::chrono::seconds bound = std::chrono::seconds(60)) const;

    // While held, handlers wait before answering; releasing lets every waiting one answer.
    void Hold();
    void Release();
    // Requests whose handler is waiting for Release.
    size_t Waiting() const;
    bool WaitForWaiting(size_t count, std::chrono::seconds bound = std::chrono::seconds(60)) const;

private:
    httplib::Server server_;
    Handler handler_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Seen> seen_;
    bool held_ = false;
    bool stopping_ = false;
    size_t waiting_ = 0;
};

}  // namespace testing_support
