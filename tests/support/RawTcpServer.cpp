/*
 * One thread serves a single connection: it accepts, reads the request head, publishes it, runs
 * the script and, if asked, waits for the client to close. The test's thread follows along through
 * the Wait calls, which share a mutex and condition variable with it. A pipe interrupts the
 * server's blocking waits, so destruction needs no client to turn up.
 */
#include "tests/support/RawTcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testing_support {

RawTcpServer::RawTcpServer(Script script, bool waitForClientClose)
    : script_(std::move(script)), waitForClose_(waitForClientClose) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then tells which.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    // Started last, because Serve uses the listener and the pipe at once.
    thread_ = std::thread([this] { Serve(); });
}

RawTcpServer::~RawTcpServer() {
    if (wake_[1] >= 0) {
        const char stop = 's';
        // Nobody reads this byte, so the pipe stays readable and later waits stop too.
        [[maybe_unused]] auto n = ::write(wake_[1], &stop, 1);
    }
    // Joined before the descriptors close, as the thread still polls them. A running script is not
    // interrupted and must return by itself.
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

std::string RawTcpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void RawTcpServer::Send(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One send may take only part of the bytes. MSG_NOSIGNAL makes a vanished client an error,
        // not a SIGPIPE that ends the process.
        const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void RawTcpServer::Serve() {
    // Waits for the fd or for the destructor's wake-up; false when it is time to stop.
    const auto waitFor = [this](int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
        return (fds[1].revents & POLLIN) == 0;
    };
    if (!waitFor(listener_)) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    std::string head;
    char buffer[4096];
    // Searches everything read so far, so a blank line split between two reads is still found.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!waitFor(client)) {
            ::close(client);
            return;
        }
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
    }
    {
        std::lock_guard lock(mutex_);
        head_ = head;
        gotRequest_ = true;
    }
    changed_.notify_all();
    if (script_) script_(client);
    if (waitForClose_) {
        for (;;) {
            if (!waitFor(client)) break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            // Later bytes are dropped; an end of stream or a reset counts as closed, a stop does
            // not.
            if (n == 0 || (n < 0 && errno != EINTR)) {
                std::lock_guard lock(mutex_);
                clientClosed_ = true;
                break;
            }
        }
        changed_.notify_all();
    }
    ::close(client);
}

bool RawTcpServer::WaitForRequest(std::chrono::seconds bound) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [this] { return gotRequest_; });
}

bool RawTcpServer::WaitForClientClose(std::chrono::seconds bound) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [this] { return clientClosed_; });
}

std::string RawTcpServer::RequestHead() const {
    std::lock_guard lock(mutex_);
    return head_;
}

}  // namespace testing_support
