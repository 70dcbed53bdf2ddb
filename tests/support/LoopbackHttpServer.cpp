#include "tests/support/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>

#include <sys/socket.h>

namespace testing_support {

namespace {
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// cpp-httplib files the peer's addresses among the request headers; they were never sent.
bool AddedByServer(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}
}  // namespace

std::string LoopbackHttpServer::Seen::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return {};
}

bool LoopbackHttpServer::Seen::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, size_t threads) : handler_(std::move(handler)) {
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One request per connection: an idle kept-alive connection would hold the server's thread,
    // and with it the test's end, for the whole keep-alive time-out.
    server_.set_keep_alive_max_count(1);
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        Seen seen{req.method, req.target, req.path, {}, req.body};
        for (const auto& [name, value] : req.headers)
            if (!AddedByServer(name)) seen.headers.emplace_back(name, value);
        {
            std::unique_lock lock(mutex_);
            seen_.push_back(seen);
            changed_.notify_all();
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_ || stopping_; });
            --waiting_;
        }
        if (handler_) handler_(seen, res);
    };
    const std::string any = R"(.*)";
    server_.Get(any, serve);
    server_.Post(any, serve);
    server_.Put(any, serve);
    server_.Delete(any, serve);
    server_.Patch(any, serve);
    // cpp-httplib listens with a backlog of 5: a burst of connections beyond it waits a second
    // for the client's SYN to be resent. Listening again on the socket raises the backlog.
    int listener = -1;
    server_.set_socket_options([&listener](socket_t sock) {
        httplib::default_socket_options(sock);
        listener = sock;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (listener >= 0) ::listen(listener, 512);
    // The socket listens from here on: connections made before the loop runs wait in its backlog.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing to a server whose loop has not begun, which would then run for ever:
    // the server is only handed out once its loop runs.
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackHttpServer::Seen> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

bool LoopbackHttpServer::WaitForRequests(size_t count, std::chrono::seconds bound) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return seen_.size() >= count; });
}

void LoopbackHttpServer::Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void LoopbackHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

size_t LoopbackHttpServer::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool LoopbackHttpServer::WaitForWaiting(size_t count, std::chrono::seconds bound) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return waiting_ >= count; });
}

}  // namespace testing_support
