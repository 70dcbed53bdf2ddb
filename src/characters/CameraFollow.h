#pragma once
// The follow cameras: a set of views that all stand behind the walking character's camera
// target, exactly one of them shown. The player steps through them with an axis (at most once a
// second) or cycles with a button. Registers itself in instance while it exists; owns nothing.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"

namespace Scripts::Player {

class CameraFollow : public engine::Cloneable<CameraFollow> {
public:
    static constexpr float kChangeInterval = 1.0f;
    // The first camera's shoulder offset on a 16:9 screen, and that screen's aspect.
    static constexpr float kShoulderOffset = 0.9f;
    static constexpr float kWideAspect = 1.7777778f;

    static inline engine::Ref<CameraFollow> instance;

    // Scene settings: the follow cameras in order, and the one shown first.
    std::vector<engine::Ref<engine::VirtualCamera>> cameraFollows;
    int cameraIndex = 0;
    // What every camera follows: the camera target of the walking character's controller. When
    // the scene sets none, the first third-person controller's target is taken when enabled.
    engine::Ref<engine::Transform> cameraTarget;
    // Game time of the last change; far in the past, so the first change counts.
    float timeCameraChange = -1.0e9f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // Every camera follows target from now on (the steered character changed).
    void Follow(engine::Transform* target);
    // Camera index is switched on, every other one off.
    void ShowCamera(int index);
    // value > 0 steps to the previous camera, < 0 to the next, clamped; once a second at most.
    void ChangeCameraByAxis(float value);
    // The next camera, wrapping to the first; once a second at most.
    void ChangeCameraByButton();
    // While the first camera is shown, fits its shoulder offset to the screen's aspect.
    void CheckCameraShoulderView();

private:
    engine::Routine ShowFirstCamera();
    bool Limited();
};

}  // namespace Scripts::Player
