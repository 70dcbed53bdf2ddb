#include "engine/core/FrameDispatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/Scene.h"

namespace engine {

void FrameDispatch::Rebuild(const Scene* scene) {
    for (auto& list : lists_) {
        for (Component* c : list)
            if (c) c->listed_ = 0;
        list.clear();
    }
    stale_ = false;
    if (!scene) return;
    constexpr FramePass passes[] = {FramePass::FixedUpdate, FramePass::Update, FramePass::LateUpdate};
    scene->Visit(false, [&](const GameObject& go) {
        for (const auto& owned : go.components()) {
            Component* c = owned.get();
            if (!c->live_ || c->IsDestroyed()) continue;
            c->callbacks_ = c->DefinedCallbacks();
            // Until it has started, a component with a Start is in every pass, so that Start
            // runs in the first pass of any kind after it became live.
            const bool starting = !c->started_ && (c->callbacks_ & kStartCallback);
            for (FramePass pass : passes) {
                if (!starting && !(c->callbacks_ & Bit(pass))) continue;
                lists_[static_cast<int>(pass)].push_back(c);
                c->listed_ |= Bit(pass);
            }
        }
        return true;
    });
}

void FrameDispatch::StartComponent(Component& c) {
    c.started_ = true;
    if (c.callbacks_ & kStartCallback) Guarded(c, "Start", [&] { c.Start(); });
}

void FrameDispatch::Compact(FramePass pass) {
    const uint8_t bit = Bit(pass);
    std::erase_if(lists_[static_cast<int>(pass)], [bit](Component* c) {
        if (c && c->live_ && (!c->started_ || (c->callbacks_ & bit))) return false;
        if (c) c->listed_ &= static_cast<uint8_t>(~bit);
        return true;
    });
}

void FrameDispatch::DropDestroyed() {
    for (auto& list : lists_) {
        for (Component*& c : list) {
            if (!c || !c->IsDestroyed()) continue;
            c->listed_ = 0;
            c = nullptr;
        }
        // Outside a pass the holes go at once; inside one the pass skips them and compacts.
        if (depth_ == 0) std::erase(list, nullptr);
    }
}

void FrameDispatch::Forget(const Component* component) {
    for (auto& list : lists_)
        for (Component*& c : list)
            if (c == component) c = nullptr;
}

}  // namespace engine
