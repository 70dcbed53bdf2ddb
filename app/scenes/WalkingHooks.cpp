/*
 * Gives automation scripts three hooks that read the live scene and answer through the log or a
 * failed result. The walk and toy hooks start from the menu's free camera, while the floor check
 * goes through the house's character list and, on request, through the stored save. Awake
 * registers the hooks by name and OnDestroy removes the same names. The small helpers above them
 * keep the number format and the room test the same wherever they are used.
 */
#include "app/scenes/WalkingHooks.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/SettingsStore.h"
#include "src/characters/CameraController.h"
#include "src/characters/FloorKeeper.h"
#include "src/characters/PlayerController.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/PlayerMovement.h"
#include "src/characters/ThirdPersonController.h"
#include "src/data/UserDataJson.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/world/RoomManager.h"

namespace app {

namespace {

// How far below its room's floor a character may be found (the capsule's skin, rounding).
constexpr float kFloorTolerance = 0.05f;

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    // "-0.0" reads as "0.0": a script should not care which side of zero a rounding fell.
    std::string out = text;
    // The first test asks whether the text starts with "-0.", the second whether it holds no digit
    // but zero. With one decimal, -0.04 prints as "-0.0" and loses its sign, while -0.1 keeps it.
    if (out.rfind("-0.", 0) == 0 && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

engine::Result<void> LogWalkState(std::string_view) {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    Scripts::UI::Controller::CameraController* rig = menu ? menu->cameraController.get() : nullptr;
    if (!rig) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no free camera");
    const Scripts::Player::PlayerCustomize* character = rig->playerActive.get();
    if (!character) {
        // A free camera without an active character is a valid state, so it is logged and the hook
        // succeeds; only a missing menu or camera counts as a failure.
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
    // Adding 360 before the remainder turns a yaw of -90 into 270, and 450 into 90. Steering is
    // tested before walking, so a character with both components enabled reads as "steered".
    // Without an Animator the speed reads 0.0, and "input off" needs an input component that is
    // present but inactive.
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
        // Taking the position into the room's axes makes the reading independent of where the room
        // stands in the house, so a script can compare it with fixed numbers.
        const engine::Vector3 at = room->transform()->InverseTransformPoint(body->transform()->position());
        line += std::string(count++ ? "," : "") + " " + body->gameObject()->name + " at " + Fixed(at.x, 1) + " " +
                Fixed(at.y, 1) + " " + Fixed(at.z, 1);
    }
    engine::Log(count ? line : "Toys: none");
    return engine::Ok();
}

std::string Place(const engine::Vector3& at) { return Fixed(at.x, 2) + " " + Fixed(at.y, 2) + " " + Fixed(at.z, 2); }

// Whether a point lies over the floor of the room (within its cell) and no lower than its top.
bool OverFloor(const engine::Transform& room, const engine::Vector3& at, float halfSize) {
    // Height has no upper limit here, so without the finite tests an infinite y would pass. With a
    // half size of 2, a point at x 1.9 and y -0.04 is over the floor; x 2.1 or y -0.06 is not.
    const engine::Vector3 local = room.InverseTransformPoint(at);
    return std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z) &&
           std::fabs(local.x) <= halfSize && std::fabs(local.z) <= halfSize && local.y >= -kFloorTolerance;
}

// Every character of the house stands on something (a floor or furniture) over its own room's
// floor; with "saved", the save holds each of them over its room's floor too.
engine::Result<void> CheckFloors(std::string_view argument) {
    if (!argument.empty() && argument != "saved")
        return engine::Fail(engine::ErrorKind::Invalid, "floor-check takes nothing or \"saved\", not \"" +
                                                            std::string(argument) + "\"");
    Scripts::Player::PlayerGame* keeper = Scripts::Player::PlayerGame::instance.get();
    const engine::Transform* rooms = keeper && keeper->roomManager ? keeper->roomManager->roomParent.get() : nullptr;
    if (!keeper || !rooms) return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no house");
    std::string line = "Floors:";
    std::string faults;
    int count = 0;
    for (const auto& character : keeper->listCharacter) {
        // Characters without a room have no floor to be measured against, so they are left out of
        // both the listing and the count.
        if (!character || !character->roomObject) continue;
        const auto* floorKeeper = character->GetComponent<Scripts::Player::FloorKeeper>();
        const float half = floorKeeper ? floorKeeper->roomHalfSize : 2.0f;
        const engine::Vector3 at = character->transform()->position();
        const auto* steer = character->GetComponent<Scripts::Player::ThirdPersonController>();
        const int ground = steer ? steer->GroundLayers : 1;
        const float reach = steer ? steer->GroundedRadius : 0.28f;
        const float offset = steer ? steer->GroundedOffset : -0.14f;
        // The offset is subtracted, so the fallback of -0.14 puts the sphere's centre 0.14 above
        // the character's position; with a radius of 0.28 it reaches 0.14 below. Triggers are
        // ignored, so a trigger volume cannot pass for a floor.
        const bool standing = engine::Physics::CheckSphere(engine::Vector3(at.x, at.y - offset, at.z), reach, ground,
                                                           engine::Physics::Triggers::Ignore);
        const std::string name = character->gameObject()->name;
        line += std::string(count++ ? "," : "") + " " + name + " in room " + std::to_string(character->roomIndex()) +
                " at " + Place(at);
        // Faults are gathered instead of ending the loop, so one run names every misplaced
        // character. Each gets one fault at most: being out of the room hides standing on nothing.
        if (!OverFloor(*character->roomObject->transform(), at, half)) faults += " " + name + " is out of its room;";
        else if (!standing) faults += " " + name + " stands on nothing;";
    }
    if (argument == "saved") {
        engine::SettingsStore* store = engine::SettingsStore::Current();
        // A missing store, a missing key and text that cannot be read all end as an empty
        // document, which the next test reports as nothing saved.
        const auto document = store && store->HasKey(keeper->saveUserKey)
                                  ? Scripts::Data::UserDataJson::Read(store->GetString(keeper->saveUserKey)).ValueOr(std::nullopt)
                                  : std::nullopt;
        if (!document || !document->charactersPos) return engine::Fail(engine::ErrorKind::Unavailable, "nothing is saved");
        int saved = 0;
        for (const auto& place : *document->charactersPos) {
            if (!place) continue;
            ++saved;
            const engine::Vector3 at(place->x, place->y, place->z);
            // The index comes from stored data, so it is checked against the rooms that exist
            // before GetChild uses it.
            if (place->roomIndex < 0 || place->roomIndex >= rooms->childCount()) {
                faults += " a saved character lives in no room;";
                continue;
            }
            const engine::Transform* room = rooms->GetChild(place->roomIndex);
            // A saved place has no FloorKeeper to ask, so it is measured with the same 2.0 that
            // live characters without one get.
            if (!OverFloor(*room, at, 2.0f)) faults += " one is saved out of room " + std::to_string(place->roomIndex) + " at " + Place(at) + ";";
        }
        line += "; " + std::to_string(saved) + " saved over their floors";
    }
    // The listing goes into the failure message as well, so the positions can be read beside the
    // faults.
    if (!faults.empty()) return engine::Fail(engine::ErrorKind::Invalid, line + " --" + faults);
    engine::Log(count ? line : "Floors: no characters");
    return engine::Ok();
}

}  // namespace

void WalkingHooks::Awake() {
    // The handlers are free functions that keep no pointer to this object or the scene; each looks
    // up the menu or the house again on every call.
    automation::RegisterHook(kWalkState, LogWalkState);
    automation::RegisterHook(kToyState, LogToyState);
    automation::RegisterHook(kFloorCheck, CheckFloors);
}

// A hook added in Awake needs its line here too, or its name stays registered after this object is
// gone.
void WalkingHooks::OnDestroy() {
    automation::UnregisterHook(kWalkState);
    automation::UnregisterHook(kToyState);
    automation::UnregisterHook(kFloorCheck);
}

}  // namespace app
