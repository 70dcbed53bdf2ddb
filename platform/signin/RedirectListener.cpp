/*
 * Waits on a loopback port for one browser redirect and passes its code, or an error, to a
 * callback. Open binds the port, Start launches a thread that serves requests and another that
 * watches the clock, and Stop joins both. The request handler and the watcher both report through
 * Finish, where flags under one mutex let the first outcome win. The watcher also shuts the server
 * down once there is an outcome, a timeout or a Stop.
 */
#include "platform/signin/RedirectListener.h"

#include <httplib.h>

namespace platform::signin {
namespace {

void Page(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_header("Connection", "close");
    response.set_content("<!doctype html><meta charset=utf-8><title>Companion House</title><p>" + text + "</p>",
                         "text/html; charset=utf-8");
}

}  // namespace

engine::Result<std::unique_ptr<RedirectListener>> RedirectListener::Open(std::string state) {
    auto server = std::make_unique<httplib::Server>();
    // A browser asks for a page and an icon or two; a slow or silent client is let go quickly.
    server->new_task_queue = [] { return new httplib::ThreadPool(2); };
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    server->set_payload_max_length(16 * 1024);
    // Binding before any thread serves makes port() valid at once, so the caller can put it in the
    // redirect address before Start.
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return engine::Fail(engine::ErrorKind::Unavailable, "no loopback port for Google's redirect");
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<RedirectListener>(new RedirectListener(std::move(server), port, std::move(state)));
}

RedirectListener::RedirectListener(std::unique_ptr<httplib::Server> server, int port, std::string state)
    : server_(std::move(server)), port_(port), state_(std::move(state)) {}

RedirectListener::~RedirectListener() { Stop(); }

void RedirectListener::Start(std::chrono::seconds timeout, Done done) {
    done_ = std::move(done);
    // A request for /favicon.ico, for example, gets a 404 and leaves the wait going; only "/" with
    // a code or an error goes further.
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.path != "/" || (!request.has_param("code") && !request.has_param("error"))) {
            // The browser also asks for an icon and the like: not the redirect.
            Page(response, 404, "Not here.");
            return;
        }
        if (request.get_param_value("state") != state_) {
            Page(response, 400, "This answer is not for this sign-in.");
            Finish(engine::Fail(engine::ErrorKind::Invalid, "the redirect carried another sign-in's state"));
        } else if (request.has_param("error")) {
            Page(response, 200, "Sign-in cancelled. You can close this window.");
            Finish(engine::Fail(engine::ErrorKind::Refused, "Google sign-in: " + request.get_param_value("error")));
        } else {
            Page(response, 200, "Signed in. You can close this window and go back to Companion House.");
            Finish(request.get_param_value("code"));
        }
    });
    serving_ = std::thread([this] {
        server_->listen_after_bind();
        // Lets the watcher leave its polling loop even if serving ended before it ever saw the
        // server running.
        served_ = true;
    });
    watcher_ = std::thread([this, timeout] {
        {
            std::unique_lock lock(mutex_);
            const bool woken = wake_.wait_for(lock, timeout, [this] { return finished_ || stopping_; });
            if (!woken) {
                // Finish takes the same non-recursive mutex, so holding it here would deadlock.
                lock.unlock();
                Finish(engine::Fail(engine::ErrorKind::Unavailable, "no answer came from the browser in time"));
            }
        }
        // The server must be running before it can be stopped; it may still be starting.
        while (!served_ && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!served_) server_->stop();
    });
}

void RedirectListener::Finish(engine::Result<std::string> result) {
    {
        std::lock_guard lock(mutex_);
        if (finished_ || stopping_) return;
        finished_ = true;
    }
    // Runs outside the lock, on a server or watcher thread. The callback must not call Stop, which
    // would wait for the very thread it runs on.
    if (done_) done_(std::move(result));
    wake_.notify_all();
}

void RedirectListener::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The watcher goes first because it stops the server, and only then can the serving thread
    // return. Without a Start neither is joinable, and a repeated Stop passes straight through.
    if (watcher_.joinable()) watcher_.join();
    if (serving_.joinable()) serving_.join();
    // What `done` holds (the sign-in's own task, which may hold its owner) goes with it.
    done_ = nullptr;
}

}  // namespace platform::signin
