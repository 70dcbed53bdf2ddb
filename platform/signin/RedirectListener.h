#pragma once
// The one-shot page on this machine's loopback address that Google's consent page sends the
// browser back to: it answers the browser with a short page and hands over the code, or why there
// is none, once. Bound to 127.0.0.1 alone, on a port the system picks, so nothing off this machine
// can deliver a code. Serves on threads of its own (cpp-httplib); destroying it stops them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Result.h"

namespace httplib {
class Server;
}

namespace platform::signin {

class RedirectListener {
public:
    // The code of the redirect, or: Invalid for another sign-in's state, Refused when the player
    // (or Google) said no, Unavailable when no answer came in time.
    using Done = std::function<void(engine::Result<std::string> code)>;

    // Listens for the redirect that carries `state`; Unavailable when no loopback port is free.
    static engine::Result<std::unique_ptr<RedirectListener>> Open(std::string state);
    ~RedirectListener();
    RedirectListener(const RedirectListener&) = delete;
    RedirectListener& operator=(const RedirectListener&) = delete;

    int port() const { return port_; }
    // Serves until the redirect comes or `timeout` passes; `done` runs once, on a thread of the
    // listener, unless Stop comes first.
    void Start(std::chrono::seconds timeout, Done done);
    // Stops serving and waits for the listener's threads; `done` is not called after it returns.
    void Stop();

private:
    RedirectListener(std::unique_ptr<httplib::Server> server, int port, std::string state);
    void Finish(engine::Result<std::string> result);

    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::string state_;
    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    bool stopping_ = false;
    std::atomic<bool> served_{false};
    std::thread serving_;
    std::thread watcher_;
};

}  // namespace platform::signin
