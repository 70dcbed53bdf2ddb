#pragma once
// The per-frame callback lists of one application: for FixedUpdate, Update and LateUpdate, the
// live components that define the callback, in hierarchy order. A component that defines none
// of them (every Transform, most UI) is never visited. Between changes a pass is a plain loop
// over one list. A change that can add a component or reorder the lists (a component becoming
// live, a reparent, a sibling move) marks them stale, and the next pass rebuilds all three in
// one walk of the scene; components that stop being live or are destroyed are skipped, then
// dropped after the pass (and always before their memory is freed).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Scene;

enum class FramePass : uint8_t { FixedUpdate, Update, LateUpdate };

class FrameDispatch {
public:
    FrameDispatch() = default;
    FrameDispatch(const FrameDispatch&) = delete;
    FrameDispatch& operator=(const FrameDispatch&) = delete;

    void Invalidate() { stale_ = true; }
    // Runs one pass over the scene: Start for components that have not started, then call(c) for
    // each live component that defines the pass's callback. Components made live during the
    // pass are first visited in the next pass.
    template <class F>
    void Run(FramePass pass, const Scene* scene, F&& call);

    // Before destroyed components are freed.
    void DropDestroyed();
    // A listed component that is freed (a safety net; destroyed ones are dropped before).
    void Forget(const Component* component);

private:
    void Rebuild(const Scene* scene);
    void StartComponent(Component& c);
    void Compact(FramePass pass);
    static constexpr uint8_t Bit(FramePass pass) {
        constexpr uint8_t bits[] = {kFixedUpdateCallback, kUpdateCallback, kLateUpdateCallback};
        return bits[static_cast<int>(pass)];
    }

    std::vector<Component*> lists_[3];
    bool stale_ = true;
    int depth_ = 0;  // passes running (a callback may run a frame of its own)
};

template <class F>
void FrameDispatch::Run(FramePass pass, const Scene* scene, F&& call) {
    if (stale_ && depth_ == 0) Rebuild(scene);
    std::vector<Component*>& list = lists_[static_cast<int>(pass)];
    const uint8_t bit = Bit(pass);
    bool drop = false;
    ++depth_;
    // The list does not change during the pass (additions wait for the next rebuild, removals
    // for its end); the bound only matters if a callback ran a whole frame of its own.
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->live_ && c->started_ && (c->callbacks_ & bit)) [[likely]] {
            call(*c);
            continue;
        }
        // Disabled or destroyed since the list was made, not started yet, or started and
        // listed here only so that Start could run in its first pass.
        if (c && c->live_ && !c->started_) StartComponent(*c);
        if (c && c->live_ && (c->callbacks_ & bit)) {
            call(*c);
            continue;
        }
        drop = true;
    }
    --depth_;
    if (drop && depth_ == 0) Compact(pass);
}

}  // namespace engine
