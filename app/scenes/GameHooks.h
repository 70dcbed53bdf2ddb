#pragma once
// The automation entry points of the game scene, registered while the scene lives and removed
// with it, so a later scene (or a test that builds none) never calls into a scene that is gone.
// "question-panel [text]" opens the question panel with a test question (default text when none
// is given) and logs a line when it is confirmed; "camera-view N" makes camera view N live (0 the
// creator close-up, 1 the house, 2 the building view); "room-slots N" hands the game an account
// record with N room slots, as the cloud would. It owns nothing but its registrations.
#include "engine/core/Behaviour.h"

namespace app {

class GameHooks : public engine::Cloneable<GameHooks> {
public:
    static constexpr const char* kQuestionPanel = "question-panel";
    static constexpr const char* kCameraView = "camera-view";
    static constexpr const char* kRoomSlots = "room-slots";
    static constexpr const char* kConfirmedLine = "Question panel: the test question was confirmed";

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace app
