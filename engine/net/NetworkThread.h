#pragma once
// The one thread on which an application's web transfers run, over one libcurl multi handle.
// The main thread submits and cancels transfers; the network thread drives them and posts each
// finished one to the main thread's queue. It is one of the application's services
// (engine/services/EngineServices.h): made with it, its thread started by the first transfer and
// joined when that application shuts down, so no transfer outlives the engine it was made for.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/Transfer.h"

namespace engine {

class NetworkThread : public std::enable_shared_from_this<NetworkThread> {
public:
    NetworkThread();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // The running application's network thread; null while no application runs, when it was
    // made without one, and from the moment the application begins to shut down.
    static std::shared_ptr<NetworkThread> Current();

    // Main thread. The transfer's request fields must not change afterwards. The first transfer
    // starts the thread.
    void Submit(const std::shared_ptr<Transfer>& transfer);
    // Main thread. Nothing of the transfer reaches the main thread after this call.
    void Cancel(const std::shared_ptr<Transfer>& transfer);
    // Main thread: transfers submitted and neither delivered nor cancelled.
    int InFlight() const { return inFlight_; }
    // Stops the thread; transfers still running are dropped.
    void Shutdown();

private:
    struct Command {
        std::shared_ptr<Transfer> transfer;
        bool cancel = false;
    };

    void Run();
    void Start(const std::shared_ptr<Transfer>& transfer);
    void Drop(Transfer* transfer);
    void Finish(CURL* easy, CURLcode code);
    static void Delivered(Transfer& transfer);
    void Uncount(Transfer& transfer);

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Command> commands_;
    bool stopping_ = false;
    // Network thread only.
    std::unordered_map<Transfer*, std::shared_ptr<Transfer>> running_;
    // Main thread only.
    int inFlight_ = 0;
};

}  // namespace engine
