/*
 * Keeps a list of virtual cameras pointed at one target and enables the one at cameraIndex.
 * OnEnable settles the target, and Start shows the first view after a frame's wait. Later changes
 * by axis or button pass the shared time limit in Limited, move the index and then call
 * ShowCamera.
 */
#include "src/characters/CameraFollow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "src/characters/ThirdPersonController.h"

namespace Scripts::Player {

void CameraFollow::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("CameraFollow: a second follow camera set was created; the newest one is used");
    instance = this;
}

void CameraFollow::OnDestroy() {
    // Clears the reference only if it is still this one; a newer set that took over must stay
    // registered when the older is destroyed.
    if (instance.get() == this) instance = nullptr;
}

void CameraFollow::OnEnable() {
    if (!cameraTarget) {
        engine::Scene* scene = engine::SceneManager::ActiveScene();
        auto* steer = scene ? scene->FindObjectOfType<ThirdPersonController>() : nullptr;
        if (steer && steer->CameraTarget) cameraTarget = steer->CameraTarget->transform();
    }
    Follow(cameraTarget.get());
}

void CameraFollow::Follow(engine::Transform* target) {
    cameraTarget = target;
    for (const auto& camera : cameraFollows)
        if (camera) camera->follow = cameraTarget;
}

void CameraFollow::Start() { StartCoroutine(ShowFirstCamera()); }

engine::Routine CameraFollow::ShowFirstCamera() {
    // The index is read after the wait, so a change made during the first frame is respected.
    co_await engine::WaitForEndOfFrame{};
    ShowCamera(cameraIndex);
}

// An index outside the list switches every camera off.
void CameraFollow::ShowCamera(int index) {
    for (int i = 0; i < static_cast<int>(cameraFollows.size()); ++i)
        if (engine::VirtualCamera* camera = cameraFollows[i].get()) camera->SetEnabled(i == index);
}

// Asking also records the change when it is allowed, so call it once per change.
bool CameraFollow::Limited() {
    const float now = engine::Time::time();
    if (now - timeCameraChange < kChangeInterval) return true;
    timeCameraChange = now;
    return false;
}

void CameraFollow::ChangeCameraByAxis(float value) {
    if (Limited()) return;
    if (value > 0) --cameraIndex;
    else if (value < 0) ++cameraIndex;
    // At least 0 even for an empty list, because clamp needs its upper bound not below its lower.
    const int last = std::max(static_cast<int>(cameraFollows.size()) - 1, 0);
    cameraIndex = std::clamp(cameraIndex, 0, last);
    ShowCamera(cameraIndex);
}

void CameraFollow::ChangeCameraByButton() {
    if (Limited()) return;
    const int count = static_cast<int>(cameraFollows.size());
    // With three cameras the index runs 0, 1, 2, 0; an empty list gives 0.
    cameraIndex = count > 0 && cameraIndex + 1 < count ? cameraIndex + 1 : 0;
    ShowCamera(cameraIndex);
}

void CameraFollow::CheckCameraShoulderView() {
    if (cameraIndex != 0 || cameraFollows.empty() || !cameraFollows[0]) return;
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // A 1920x1080 screen gives 0.9, a 1080x2160 one about 0.25.
    cameraFollows[0]->shoulderOffset = engine::Vector3(aspect / kWideAspect * kShoulderOffset, 0, 0);
}

}  // namespace Scripts::Player
