/*
 * Runs the frame loop and owns what a frame touches. Constructing an application makes it current
 * and resets the process-wide Time; destroying it hands the current slot back to the previous one,
 * so nested applications must end in reverse order. Step advances Time, then passes control
 * through systems, component callbacks and routines in a fixed order. Objects buried on the way
 * stay in the graveyard, so raw pointers to them hold until FreeDestroyed runs.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Application* gCurrent = nullptr;

}  // namespace

Application::Application() : mainQueue_(std::make_shared<MainThreadQueue>()) {
    previous_ = gCurrent;
    gCurrent = this;
    Time::state_ = Time::State{};
    MainThread::SetCurrent(mainQueue_, std::this_thread::get_id());
    scenes_.SetEmptyScene();
}

// Shutdown systems run first, while services and scenes still exist. Freeing follows the
// unloading, so anything buried by then goes too, and gCurrent changes late so that destructors
// can still reach this application.
Application::~Application() {
    RunSystems(FramePhase::Shutdown);
    DropServices();
    scenes_.UnloadAll();
    routines_.StopEverything();
    FreeDestroyed();
    systems_.clear();
    gCurrent = previous_;
    MainThread::SetCurrent(previous_ ? previous_->mainQueue_ : nullptr, std::this_thread::get_id());
}

Application* Application::Current() { return gCurrent; }

int Application::AddSystem(FramePhase phase, std::function<void()> system, int order) {
    const int id = nextSystemId_++;
    System s{id, phase, order, std::move(system)};
    // upper_bound puts a new system after those of equal phase and order, which keeps them in the
    // order added: with orders 0 and 100 present, another 0 goes between them.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), s, [](const System& a, const System& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    systems_.insert(at, std::move(s));
    return id;
}

void Application::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Application::RunSystems(FramePhase phase) {
    // Copy: a system may add or remove systems.
    std::vector<std::function<void()>> batch;
    for (const auto& s : systems_)
        if (s.phase == phase) batch.push_back(s.run);
    // A system removed by an earlier one in the batch still runs this time, and one added waits
    // for the next run of its phase.
    for (auto& run : batch) Guarded("frame system", run);
}

const std::shared_ptr<void>& Application::FindService(const void* key) const {
    static const std::shared_ptr<void> none;
    for (const auto& entry : services_)
        if (entry.key == key) return entry.object;
    return none;
}

void Application::AddServiceEntry(const void* key, std::shared_ptr<void> object) {
    if (!object) throw std::logic_error("Application::AddService: no service given");
    if (FindService(key)) throw std::logic_error("Application::AddService: a service of this type is there already");
    services_.push_back({key, std::move(object)});
}

void Application::DropServices() {
    // Newest first; a service is no longer found from the moment its shutdown begins.
    while (!services_.empty()) {
        std::shared_ptr<void> dying = std::move(services_.back().object);
        services_.pop_back();
        dying.reset();
    }
}

std::vector<Component*> Application::LiveComponents() const {
    std::vector<Component*> out;
    if (Scene* scene = scenes_.GetActiveScene()) {
        scene->Visit(false, [&](const GameObject& go) {
            for (const auto& c : go.components())
                if (c->live_ && !c->IsDestroyed()) out.push_back(c.get());
            return true;
        });
    }
    return out;
}

void Application::Step(float deltaTime) {
    if (deltaTime < 0) deltaTime = 0;
    auto& t = Time::state_;
    t.frameCount += 1;
    t.unscaledDeltaTime = deltaTime;
    t.deltaTime = deltaTime * t.timeScale;
    t.unscaledTime += deltaTime;
    t.realtime += deltaTime;
    t.time += t.deltaTime;
    // The first frame sets the average outright; later ones move it a fifth of the way to the new
    // delta, so 0.020 followed by 0.030 gives 0.022.
    smoothDelta_ = t.frameCount == 1 ? t.deltaTime : smoothDelta_ + (t.deltaTime - smoothDelta_) * 0.2f;
    t.smoothDeltaTime = smoothDelta_;

    // 1. input and work handed over by other threads
    RunSystems(FramePhase::Input);
    mainQueue_->Drain();

    // 2. fixed steps; the remainder carries over to the next frame
    fixedAccumulator_ += t.deltaTime;
    const double fixedStep = t.fixedDeltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 remains. The 1e-9 accepts a
    // sum that rounding left just short of a full step. A step of zero or less skips the loop,
    // which could not end otherwise.
    while (fixedStep > 0 && fixedAccumulator_ + 1e-9 >= fixedStep) {
        fixedAccumulator_ -= fixedStep;
        t.fixedTime += fixedStep;
        t.inFixedStep = true;
        dispatch_.Run(FramePass::FixedUpdate, scenes_.GetActiveScene(), [](Component& c) {
            Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
        });
        RunSystems(FramePhase::Physics);
        t.inFixedStep = false;
        routines_.Resume(RoutinePhase::FixedUpdate);
    }

    // 3. Update, then the routines and systems of the frame
    dispatch_.Run(FramePass::Update, scenes_.GetActiveScene(), [](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
    routines_.Resume(RoutinePhase::Update);
    RunSystems(FramePhase::Update);

    // 4.
    dispatch_.Run(FramePass::LateUpdate, scenes_.GetActiveScene(), [](Component& c) {
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
    });
    RunSystems(FramePhase::LateUpdate);

    // 5.
    RunSystems(FramePhase::Render);

    // 6.
    routines_.Resume(RoutinePhase::EndOfFrame);
    RunSystems(FramePhase::EndOfFrame);
    FreeDestroyed();
    scenes_.ApplyPendingLoad();
}

void Application::SetFocus(bool hasFocus) {
    if (focus_ == hasFocus) return;
    focus_ = hasFocus;
    // A callback may disable or destroy components later in this snapshot, so each is checked
    // again before its call.
    for (Component* c : LiveComponents())
        if (c->live_ && !c->IsDestroyed()) Guarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
}

void Application::Bury(GraveKey, std::unique_ptr<Object> object) { graveyard_.push_back(std::move(object)); }

void Application::MarkForCompaction(GraveKey, GameObject* object) { compaction_.push_back(object); }

void Application::FreeDestroyed() {
    // Destructors of freed objects may destroy more; loop until nothing is left.
    while (!compaction_.empty() || !graveyard_.empty()) {
        // The dispatch lists let go first, and compaction precedes the freeing because its raw
        // pointers may name game objects that are themselves in the graveyard.
        dispatch_.DropDestroyed();
        auto compaction = std::move(compaction_);
        compaction_.clear();
        for (GameObject* go : compaction) go->CompactComponents();
        // Moved to a local so that a destructor burying more objects appends to the member, not to
        // the vector being cleared.
        auto graveyard = std::move(graveyard_);
        graveyard_.clear();
        graveyard.clear();
    }
    routines_.Collect();
}

}  // namespace engine
