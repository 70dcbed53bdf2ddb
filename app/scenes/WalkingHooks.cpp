#include "app/scenes/WalkingHooks.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "src/characters/CameraController.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/ThirdPersonController.h"
#include "src/game/MenuGame.h"

namespace app {

namespace {

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    // "-0.0" reads as "0.0": a script should not care which side of zero a rounding fell.
    std::string out = text;
    if (out.rfind("-0.", 0) == 0 && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

engine::Result<void> LogWalkState(std::string_view) {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    if (!rig) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no free camera");
    const Scripts::Player::PlayerCustomize* character = rig->playerActive.get();
    if (!character) {
        engine::Log("Walk: no active character");
        return engine::Ok();
    }
    const engine::Transform* t = character->transform();
    const engine::Vector3 at = t->position();
    const auto* animator = character->GetComponent<engine::Animator>();
    const auto* steer = character->GetComponent<Scripts::Player::ThirdPersonController>();
    const bool walking = character->playerMovement && character->playerMovement->enabled();
    const bool steered = steer && steer->enabled();
    const auto* input = character->GetComponent<Scripts::InputSystem::PlayerController>();
    engine::Log("Walk: " + character->gameObject()->name + " at " + Fixed(at.x, 1) + " " + Fixed(at.y, 1) + " " +
                Fixed(at.z, 1) + ", facing " + Fixed(std::fmod(t->eulerAngles().y + 360.0f, 360.0f), 0) +
                ", speed " + Fixed(animator ? animator->GetFloat("Speed") : 0.0f, 1) + ", " +
                (steered ? "steered" : walking ? "walking" : "standing") + (input && !input->Active() ? ", input off" : ""));
    return engine::Ok();
}

// The loose bodies of the rig's room, in hierarchy order: where each stands in the room's axes.
engine::Result<void> LogToyState(std::string_view) {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    if (!rig) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no free camera");
    engine::GameObject* room = rig->GetRoomByPos(rig->standPos);
    if (!room) return engine::Fail(engine::ErrorKind::Unavailable, "the free camera stands at no room");
    std::string line = "Toys:";
    int count = 0;
    for (const engine::Rigidbody* body : room->GetComponentsInChildren<engine::Rigidbody>()) {
        const engine::Vector3 at = room->transform()->InverseTransformPoint(body->transform()->position());
        line += std::string(count++ ? "," : "") + " " + body->gameObject()->name + " at " + Fixed(at.x, 1) + " " +
                Fixed(at.y, 1) + " " + Fixed(at.z, 1);
    }
    engine::Log(count ? line : "Toys: none");
    return engine::Ok();
}

}  // namespace

void WalkingHooks::Awake() {
    automation::RegisterHook(kWalkState, LogWalkState);
    automation::RegisterHook(kToyState, LogToyState);
}

void WalkingHooks::OnDestroy() {
    automation::UnregisterHook(kWalkState);
    automation::UnregisterHook(kToyState);
}

}  // namespace app
