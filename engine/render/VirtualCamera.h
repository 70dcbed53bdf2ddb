#pragma once
// A view the main camera can take: where to stand and look (this object's transform), the lens
// (field of view), how much it is preferred over other views (priority) and how long the camera
// takes to blend to it. A view counts while its object is active and the component enabled; the
// CameraBrain on the main camera moves the real camera to the winning view. Views own nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace engine {

class VirtualCamera : public Cloneable<VirtualCamera> {
public:
    // Among live views the highest priority wins; among equals, the one that went live last.
    int priority = 10;
    // Vertical field of view in degrees that the camera takes while it shows this view.
    float fieldOfView = 60.0f;
    // Seconds the camera takes to blend to this view when it becomes the winner; negative uses
    // the brain's default, 0 cuts.
    float blendTime = -1.0f;
    // A view that follows a target stands behind it, looking along the target's forward:
    // shoulderOffset in the target's own axes, then cameraDistance back. Without a target the
    // view stays where its transform is.
    Ref<Transform> follow;
    Vector3 shoulderOffset;
    float cameraDistance = 3.0f;

    // Moves the view to its place behind the followed target (the brain asks before reading it).
    void UpdatePose();

    // Every live view (active in the hierarchy and enabled), in the order they went live.
    static const std::vector<VirtualCamera*>& allLive();
    // The view the camera should show now, or null when no view is live.
    static VirtualCamera* Winner();

    // Increases each time a view goes live; the most recently activated view has the largest.
    uint64_t activationStamp() const { return activationStamp_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t activationStamp_ = 0;
};

}  // namespace engine
