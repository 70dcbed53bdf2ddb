#pragma once
// Keeps every running routine of one application in start order and resumes them in the frame
// phases they wait for. A routine that is stopped while it runs is torn down as soon as it
// suspends, so its frame is never destroyed from inside itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

enum class RoutinePhase { Update, FixedUpdate, EndOfFrame };

struct RoutineEntry {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    Routine root;
    Routine::Handle leaf;
    bool running = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    uint64_t Start(Behaviour* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Behaviour* owner);
    void StopEverything();
    void Resume(RoutinePhase phase);
    // Drops the entries that have finished or were stopped.
    void Collect();
    size_t RunningCount() const;

private:
    void Run(RoutineEntry& entry);
    enum class Readiness { No, Yes, AskCondition };
    Readiness Due(const RoutineEntry& entry, RoutinePhase phase) const;
    // Runs a WaitUntil condition; false when it does not hold yet, threw, or stopped the routine.
    bool AskCondition(RoutineEntry& entry);
    void Kill(RoutineEntry& entry);

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
