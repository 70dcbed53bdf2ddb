#pragma once
// One running engine: the scenes, the routines, the main-thread queue and the per-frame systems
// that other modules (input, tweens, audio, rendering) hook in. Step runs one frame:
//  1. Input systems; work posted by other threads
//  2. fixed steps while the accumulator holds fixedDeltaTime: FixedUpdate, physics systems,
//     routines waiting for the fixed step
//  3. Start (once) and Update; routines waiting on a frame, on time or on a condition; Update
//     systems (tweens)
//  4. LateUpdate; LateUpdate systems
//  5. Render systems
//  6. routines waiting for the end of the frame; EndOfFrame systems; destroyed objects freed;
//     a requested scene load replaces the current scene
//
// Services are the objects that live exactly as long as one application and that engine modules
// find through it (the tweens, the animator, the physics world, the network thread: see
// engine/services/EngineServices.h). Whoever makes the application adds them, in the order they
// are to start; when the application shuts down they go in the reverse order, before its scenes
// are unloaded. Nothing is made behind the caller's back on first use.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameDispatch.h"
#include "engine/core/MainThread.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace engine {

enum class FramePhase { Input, Physics, Update, LateUpdate, Render, EndOfFrame, Shutdown };

// Where the engine's own systems run inside their phase (lower first; equal orders run in the
// order they were added). Input: the backend's input (kFirst). Update: tweens, then animation, so
// a tweened model is posed where the tween left it. EndOfFrame: the audio mix, after everything
// else the frame did.
namespace system_order {
inline constexpr int kFirst = 0;
inline constexpr int kTweens = 0;
inline constexpr int kAnimation = 100;
inline constexpr int kAudio = 1000;
}  // namespace system_order

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application that is running on this process, or null.
    static Application* Current();

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    MainThreadQueue& mainQueue() { return *mainQueue_; }

    // Systems run in their phase by ascending order, then by the order they were added.
    int AddSystem(FramePhase phase, std::function<void()> system, int order = 0);
    void RemoveSystem(int id);

    // Adds a service of type T, owned by the application until it shuts down. One per type: a
    // second of the same type is a fault of the caller (std::logic_error).
    template <class T>
    T& AddService(std::shared_ptr<T> service);
    // The service of type T, or null when none was added.
    template <class T>
    T* Service() const {
        return static_cast<T*>(FindService(ServiceKey<T>()).get());
    }
    template <class T>
    std::shared_ptr<T> SharedService() const {
        return std::static_pointer_cast<T>(FindService(ServiceKey<T>()));
    }

    // One frame of the given real duration (seconds); game time advances by it times timeScale.
    void Step(float deltaTime);
    void SetFocus(bool hasFocus);
    bool hasFocus() const { return focus_; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens Bury and MarkForCompaction to their one caller, the game object's Destroy.
    class GraveKey {
        friend class GameObject;
        GraveKey() {}
    };
    // Keeps destroyed objects alive until the end of the frame.
    void Bury(GraveKey, std::unique_ptr<Object> object);
    // The object's destroyed components leave its list at the end of the frame.
    void MarkForCompaction(GraveKey, GameObject* object);
    void FreeDestroyed();

private:
    friend class Component;
    friend class Lifecycle;
    friend class Transform;
    struct System {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> run;
    };
    void RunSystems(FramePhase phase);
    std::vector<Component*> LiveComponents() const;

    struct ServiceEntry {
        const void* key;
        std::shared_ptr<void> object;
    };
    // One address per service type, the same in every library of the program.
    template <class T>
    static const void* ServiceKey() {
        static const char key = 0;
        return &key;
    }
    const std::shared_ptr<void>& FindService(const void* key) const;
    void AddServiceEntry(const void* key, std::shared_ptr<void> object);
    void DropServices();

    std::shared_ptr<MainThreadQueue> mainQueue_;
    RoutineScheduler routines_;
    // Before the scenes: it must outlive every component, and it is told when one is freed.
    FrameDispatch dispatch_;
    SceneManager scenes_;
    std::vector<System> systems_;
    // In the order they were added.
    std::vector<ServiceEntry> services_;
    int nextSystemId_ = 1;
    double fixedAccumulator_ = 0;
    float smoothDelta_ = 0;
    bool focus_ = true;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<GameObject*> compaction_;
    Application* previous_ = nullptr;
};

template <class T>
T& Application::AddService(std::shared_ptr<T> service) {
    T* added = service.get();
    // Refuses a null service (std::logic_error) before anything is kept.
    AddServiceEntry(ServiceKey<T>(), std::static_pointer_cast<void>(std::move(service)));
    return *added;
}

}  // namespace engine
