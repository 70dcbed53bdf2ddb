/*
 * Runs each routine up to its next wait, parks it, and resumes it in the frame phase where that
 * wait is met. An entry owns the outermost coroutine (root) and points at the innermost suspended
 * one (leaf); awaiting a child moves leaf down, and the child's end moves it back up. Resume asks
 * Due about the leaf's wait, checks the owner, then calls Run. Stopped entries stay in the list
 * until Collect removes them.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// When a child ends, control passes straight to the routine awaiting it, which becomes the leaf
// again. A root has no parent, so the no-op handle returns control to the resume call in Run.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.parent) {
        if (promise.entry) promise.entry->leaf = promise.parent;
        return promise.parent;
    }
    return std::noop_coroutine();
}

// The child takes over the caller's entry, so the waits it records land on the same entry.
// Returning its handle starts it at once, without going back through the scheduler.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& promise = child.promise();
    promise.parent = parent;
    promise.entry = parent.promise().entry;
    if (promise.entry) promise.entry->leaf = child;
    return child;
}

void Routine::ChildAwaiter::await_resume() {
    // An exception stored in the child surfaces here in the caller, so it climbs one level per
    // await until it is caught or reaches the root.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

namespace detail {
void Suspend(Routine::Handle h, Routine::WaitState wait) {
    auto& promise = h.promise();
    promise.wait = std::move(wait);
    if (promise.entry) promise.entry->leaf = h;
}
bool SuspendUntil(Routine::Handle h, std::function<bool()> condition) {
    if (!condition) {
        // No condition: resumed in the next routine pass, as before.
        Suspend(h, {WaitKind::Until, 0, FrameCount(), {}});
        return true;
    }
    if (condition()) {
        const RoutineEntry* entry = h.promise().entry;
        if (!entry || !entry->stopped) return false;
        // Stopped by its own condition: the scheduler destroys the frame once the call returns.
        Suspend(h, {WaitKind::None, 0, FrameCount(), {}});
        return true;
    }
    Suspend(h, {WaitKind::Until, 0, FrameCount(), std::move(condition)});
    return true;
}

double GameTime() { return Time::timeAsDouble(); }
double RealTime() { return Time::realtimeSinceStartupAsDouble(); }
uint64_t FrameCount() { return static_cast<uint64_t>(Time::frameCount()); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint64_t RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    // Ids count up from 1, so 0 means that nothing was started.
    if (routine.Done()) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->ownerRef = owner;
    entry->root = std::move(routine);
    entry->root.handle().promise().entry = entry.get();
    entry->leaf = entry->root.handle();
    // The entry lives on the heap, so this reference holds even if the routine starts others
    // during Run and entries_ reallocates.
    RoutineEntry& ref = *entry;
    entries_.push_back(std::move(entry));
    Run(ref);
    return ref.id;
}

// A coroutine must not be destroyed while it executes, so a running entry only gets the flag. Run
// and AskCondition call Kill again once running is false, and that call frees the frame.
void RoutineScheduler::Kill(RoutineEntry& entry) {
    entry.stopped = true;
    if (!entry.running) {
        entry.leaf = {};
        entry.root.Reset();
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id && !e->stopped) Kill(*e);
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto& e = *entries_[i];
        if (e.owner == owner && !e.stopped) Kill(e);
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i]->stopped) Kill(*entries_[i]);
    Collect();
}

RoutineScheduler::Readiness RoutineScheduler::Due(const RoutineEntry& entry, RoutinePhase phase) const {
    if (entry.stopped || entry.running || !entry.leaf) return Readiness::No;
    const auto& wait = entry.leaf.promise().wait;
    const uint64_t frame = detail::FrameCount();
    auto when = [](bool yes) { return yes ? Readiness::Yes : Readiness::No; };
    switch (wait.kind) {
        case WaitKind::EndOfFrame: return when(phase == RoutinePhase::EndOfFrame);
        case WaitKind::FixedUpdate: return when(phase == RoutinePhase::FixedUpdate);
        case WaitKind::NextFrame: return when(phase == RoutinePhase::Update && frame > wait.frame);
        case WaitKind::Seconds:
            // The frame test makes even a zero wait last until a later frame. With 0.5 seconds
            // asked at game time 10 in frame 100, until is 10.5, and the first Update pass from
            // frame 101 on that finds game time at or past 10.5 resumes the routine.
            return when(phase == RoutinePhase::Update && frame > wait.frame && detail::GameTime() >= wait.until);
        case WaitKind::SecondsRealtime:
            return when(phase == RoutinePhase::Update && frame > wait.frame && detail::RealTime() >= wait.until);
        case WaitKind::Until:
            if (phase != RoutinePhase::Update) return Readiness::No;
            return wait.condition ? Readiness::AskCondition : Readiness::Yes;
        case WaitKind::None: return when(phase == RoutinePhase::Update);
    }
    return Readiness::No;
}

bool RoutineScheduler::AskCondition(RoutineEntry& entry) {
    // The condition is game code that may stop this very routine (or destroy its owner): the
    // entry counts as running meanwhile, so the frame holding the condition outlives the call.
    entry.running = true;
    bool holds = false;
    const bool completed = Guarded("WaitUntil condition of a routine", [&] { holds = entry.leaf.promise().wait.condition(); });
    entry.running = false;
    // A condition that throws ends its routine. If the condition itself asked for the stop, the
    // flag is already set and only the frame is left to free.
    if (!completed) entry.stopped = true;
    if (entry.stopped) {
        Kill(entry);
        return false;
    }
    return holds;
}

void RoutineScheduler::Run(RoutineEntry& entry) {
    entry.running = true;
    entry.leaf.promise().wait = {};
    {
        detail::GameCodeScope scope;
        entry.leaf.resume();
    }
    entry.running = false;
    auto root = entry.root.handle();
    if (root && root.done()) {
        // The error lives in the root's promise, so it is reported before Kill destroys the frame.
        if (root.promise().error)
            Guarded("routine", [&] { std::rethrow_exception(root.promise().error); });
        Kill(entry);
        return;
    }
    if (entry.stopped) Kill(entry);
}

void RoutineScheduler::Resume(RoutinePhase phase) {
    // Entries started during this pass have already run up to their first wait.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        RoutineEntry& entry = *entries_[i];
        const Readiness ready = Due(entry, phase);
        if (ready == Readiness::No) continue;
        // The owner is checked before the condition, which may well read it.
        Behaviour* owner = entry.ownerRef.get();
        // An inactive owner ends a due routine for good; it is not paused until the owner is
        // active again.
        if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
            Kill(entry);
            continue;
        }
        if (ready == Readiness::AskCondition && !AskCondition(entry)) continue;
        Run(entry);
    }
}

void RoutineScheduler::Collect() {
    // A stopped entry that is still running is kept for a later call, because its frame is in use.
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped && !e->running; });
}

size_t RoutineScheduler::RunningCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
}

}  // namespace engine
