/*
 * Tracks the enabled views in one shared list and picks the one to show. OnEnable and OnDisable
 * keep the list, which holds plain pointers it does not own, and Winner scans it.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<VirtualCamera*>& LiveViews() {
    static std::vector<VirtualCamera*> views;
    return views;
}
uint64_t nextStamp = 1;
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::allLive() { return LiveViews(); }

VirtualCamera* VirtualCamera::Winner() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* view : LiveViews()) {
        // With priorities 10, 20 and 20 and stamps 1, 2 and 3, the third view wins.
        if (!best || view->priority > best->priority ||
            (view->priority == best->priority && view->activationStamp_ > best->activationStamp_))
            best = view;
    }
    return best;
}

void VirtualCamera::OnEnable() {
    // A fresh stamp at each enable lets a view that is switched off and on again beat its equals.
    activationStamp_ = nextStamp++;
    auto& views = LiveViews();
    if (std::find(views.begin(), views.end(), this) == views.end()) views.push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(LiveViews(), this); }

void VirtualCamera::UpdatePose() {
    const Transform* target = follow.get();
    if (!target) return;
    const Quaternion look = target->rotation();
    const Vector3 shoulder = target->position() + look * shoulderOffset;
    transform()->SetPositionAndRotation(shoulder - look * Vector3::forward * cameraDistance, look);
}

}  // namespace engine
