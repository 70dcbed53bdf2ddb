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
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameDispatch.h"
#include "engine/core/MainThread.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"

namespace engine {

enum class FramePhase { Input, Physics, Update, LateUpdate, Render, EndOfFrame, Shutdown };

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

    std::shared_ptr<MainThreadQueue> mainQueue_;
    RoutineScheduler routines_;
    // Before the scenes: it must outlive every component, and it is told when one is freed.
    FrameDispatch dispatch_;
    SceneManager scenes_;
    std::vector<System> systems_;
    int nextSystemId_ = 1;
    double fixedAccumulator_ = 0;
    float smoothDelta_ = 0;
    bool focus_ = true;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<GameObject*> compaction_;
    Application* previous_ = nullptr;
};

}  // namespace engine
