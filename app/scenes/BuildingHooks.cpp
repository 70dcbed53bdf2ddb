/*
 * Checks the sprite on each choice of the room panel against the drawn picture of the catalogue
 * room that choice stands for. Panel, pictures and catalogue are looked up again on every call,
 * since the hook keeps no state, and the first choice that disagrees ends the check with its name.
 * The panel must have filled its choices before the call. Awake and OnDestroy bound the time the
 * hook can be called.
 */
#include "app/scenes/BuildingHooks.h"

#include <string>
#include <string_view>

#include "app/automation/Hooks.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "src/game/PlayerGame.h"
#include "src/game/PanelRoom.h"
#include "src/world/RoomPictures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"

namespace app {

namespace {

engine::Result<void> CheckRoomPictures(std::string_view argument) {
    const bool drawn = argument == "drawn";
    if (!drawn && argument != "painted")
        return engine::Fail(engine::ErrorKind::Invalid,
                            "room-pictures wants \"drawn\" or \"painted\", not \"" + std::string(argument) + "\"");
    engine::Scene* scene = engine::SceneManager::ActiveScene();
    auto* panel = scene ? scene->FindObjectOfType<Scripts::UI::Build::PanelRoom>(true) : nullptr;
    auto* pictures = scene ? scene->FindObjectOfType<Scripts::UI::Build::RoomPictures>(true) : nullptr;
    auto* keeper = Scripts::Player::PlayerGame::instance.get();
    if (!panel || !pictures || !keeper || !keeper->itemsAble)
        return engine::Fail(engine::ErrorKind::Unavailable, "the scene has no room panel, room pictures or room catalogue");
    if (panel->listToggle.empty())
        return engine::Fail(engine::ErrorKind::Unavailable, "the room panel has no room choices yet (open it first)");
    for (const auto& choice : panel->listToggle) {
        if (!choice) continue;
        const std::string& key = choice->gameObject()->name;
        // The choice's object name is the key into the catalogue: it must equal the marker's
        // itemIndex. The loop runs to the end, so with a duplicate index the last item counts.
        const Scripts::World::ObjectItem* room = nullptr;
        for (const auto& item : keeper->itemsAble->items) {
            const auto* marker = item ? item->GetComponent<Scripts::World::ObjectItem>() : nullptr;
            if (marker && marker->itemIndex == key) room = marker;
        }
        // Relies on the Frame, Picture nesting of the choice template, with Frame created before
        // Checkmark; another order there would end in the NotFound below.
        engine::Transform* frame = choice->transform()->childCount() > 0 ? choice->transform()->GetChild(0) : nullptr;
        engine::Transform* picture = frame && frame->childCount() > 0 ? frame->GetChild(0) : nullptr;
        const auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr;
        if (!room || !image || !image->sprite)
            return engine::Fail(engine::ErrorKind::NotFound, "the choice " + key + " shows no picture of a room");
        // Whatever differs from the sprite PictureOf gives counts as painted.
        const bool shownDrawn = image->sprite == pictures->PictureOf(*room);
        if (shownDrawn != drawn)
            return engine::Fail(engine::ErrorKind::Invalid, "the choice " + key + " shows the " +
                                                                (shownDrawn ? "drawn" : "painted") + " picture");
    }
    return engine::Ok();
}

}  // namespace

void BuildingHooks::Awake() { automation::RegisterHook(kRoomPictures, CheckRoomPictures); }

void BuildingHooks::OnDestroy() { automation::UnregisterHook(kRoomPictures); }

}  // namespace app
