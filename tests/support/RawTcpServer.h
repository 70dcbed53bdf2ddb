#pragma once
// A bare TCP listener on 127.0.0.1 for the cases a well-behaved HTTP server cannot play: one that
// accepts and never answers, or one that cuts its answer short. Each accepted connection is handed
// to the test's script on the server's thread; afterwards the server notes whether the client
// closed its end, which is how a test sees that a transfer was cancelled.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

class RawTcpServer {
public:
    // Gets the connected socket; what it writes is what the client receives. The connection is
    // closed when it returns, unless `waitForClientClose` says to wait for the client to go first.
    using Script = std::function<void(int socket)>;

    RawTcpServer(Script script, bool waitForClientClose);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    std::string Url(std::string_view path = "/") const;
    // Blocks until a client connected and its request head (up to the blank line) arrived.
    bool WaitForRequest(std::chrono::seconds bound = std::chrono::seconds(60)) const;
    // Blocks until the client closed the connection (after the script ran).
    bool WaitForClientClose(std::chrono::seconds bound = std::chrono::seconds(60)) const;
    std::string RequestHead() const;

    // Writes all of `bytes` to the socket.
    static void Send(int socket, std::string_view bytes);

private:
    void Serve();

    Script script_;
    bool waitForClose_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string head_;
    bool gotRequest_ = false;
    bool clientClosed_ = false;
};

}  // namespace testing_support
