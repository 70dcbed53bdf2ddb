/*
 * Keeps a set of buttons floating over the house and turns a tap on one into an open room panel.
 * SetupButtons throws the old buttons away and builds new ones from the room manager's free spots
 * and rooms, each stored with its world position, which LateUpdate projects to the screen every
 * frame. A tap runs OpenPanelRoom, which sets panelOpen_ and hides the rest of the layer;
 * OnPanelRoomClose clears the flag and rebuilds. Open animates the layer, switches the camera view
 * and, on closing, has the game state keeper save.
 */
#include "src/game/CustomizeRoomUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "src/economy/GameNetwork.h"
#include "src/game/MenuGame.h"
#include "src/game/PlayerGame.h"
#include "src/ui/DisableControl.h"
#include "src/ui/HoldCameraWhileShown.h"
#include "src/world/RoomManager.h"

namespace Scripts::UI::Build {

using engine::Tweens;
using engine::Vector3;
using Scripts::Player::PlayerGame;

// The limit is set in smaller rich text: SlotLabel(3, 8) gives "3<size=50>/8</size>".
std::string CustomizeRoomUI::SlotLabel(int count, int max) {
    return std::to_string(count) + "<size=50>/" + std::to_string(max) + "</size>";
}

// The hook captures nothing and looks the screen up at each call, so it cannot hold on to a
// destroyed one; with no screen found it does nothing.
void CustomizeRoomUI::Awake() {
    // The open builder of the scene, as the coins component used to look it up itself.
    Scripts::Network::GameNetwork::slotsChanged = [](engine::Scene& scene) {
        if (auto* screen = scene.FindObjectOfType<CustomizeRoomUI>(false)) screen->SetupButtons();
    };
}

void CustomizeRoomUI::Start() { cam = engine::Camera::main(); }

bool CustomizeRoomUI::PanelOverHouse() const {
    const engine::Scene* scene = gameObject()->scene();
    return scene && (!scene->FindObjectsOfType<DisableControl>().empty() || !scene->FindObjectsOfType<HoldCameraWhileShown>().empty());
}

void CustomizeRoomUI::Open(bool active) {
    engine::RectTransform* rect = rectUI.get();
    MenuGame* menu = MenuGame::instance.get();
    // The panel check applies only to an inactive screen. During the closing animation the object
    // is still active, so reopening then passes without it.
    if (active) {
        // Not under a panel that holds the house still (the menu, the chat, the coins): building
        // opens from the house itself.
        if (!gameObject()->activeSelf() && PanelOverHouse()) {
            engine::Log("CustomizeRoomUI: a panel is open over the house; the building screen waits until it closes");
            return;
        }
        // The layer starts ten times too large and settles to normal size, so the buttons appear
        // to close in on the house.
        if (rect) rect->SetLocalScale(Vector3(10.0f, 10.0f, 0.0f));
        gameObject()->SetActive(true);
        if (rect) {
            // A shrink left over from closing must end here: it would pull the layer back to zero,
            // and its completion would deactivate the screen just reopened.
            Tweens::Kill(rect, false);
            Tweens::LocalScale(rect, Vector3::one, kDuration)->SetEase(engine::Ease::OutQuint);
        }
        SetupButtons();
        if (menu) menu->SetActiveCamera(2);
        if (textRoomSlot) textRoomSlot->gameObject()->SetActive(true);
        return;
    }
    // Held by the completion handler and tested there, because the object may be gone when the
    // shrink ends.
    engine::Ref<engine::GameObject> screen = gameObject();
    if (rect) {
        Tweens::Kill(rect, false);
        Tweens::LocalScale(rect, Vector3::zero, kDuration)
            ->SetEase(engine::Ease::OutQuint)
            .OnComplete([screen] {
                if (screen) screen->SetActive(false);
            });
    } else {
        gameObject()->SetActive(false);
    }
    if (menu) menu->SetActiveCamera(1);
    // Done at once and not when the shrink ends, so the save does not depend on the animation
    // finishing.
    if (PlayerGame* keeper = PlayerGame::instance.get()) {
        keeper->UpdateData();
        keeper->SaveData();
    } else {
        engine::LogWarning("CustomizeRoomUI: no game state keeper; the house is not saved");
    }
    if (textRoomSlot) textRoomSlot->gameObject()->SetActive(false);
}

void CustomizeRoomUI::SetupButtons() {
    for (BtnRoomUI& old : listBtnRoom) {
        if (old.trans) engine::Destroy(old.trans->gameObject());
    }
    listBtnRoom.clear();
    PlayerGame* keeper = PlayerGame::instance.get();
    if (!keeper || !keeper->roomManager || !rectUI) {
        engine::LogWarning("CustomizeRoomUI: no keeper, room finder or button layer; no buttons are shown");
        return;
    }
    // IsMaxRoom also refreshes the counter text, so it has to be tested first: behind the template
    // check, a missing template would leave the old count on screen.
    if (!IsMaxRoom() && btnAddRoomPrefab) {
        // Copied: the finder's list is refilled by every call.
        const std::vector<Vector3> spots = keeper->roomManager->GetEmptyPos();
        for (const Vector3& spot : spots) {
            engine::Button* button = engine::Instantiate(btnAddRoomPrefab.get(), rectUI.get());
            BtnRoomUI entry{button->transform(), button, spot};
            listBtnRoom.push_back(entry);
            // The entry is captured by value, since listBtnRoom grows in this loop and is cleared
            // by the next rebuild, either of which would leave a reference dangling.
            button->onClick.AddListener([this, entry] { OpenPanelRoom(entry, nullptr); });
        }
    }
    engine::Transform* container = keeper->roomManager->roomParent.get();
    if (!container || !btnEditRoomPrefab) return;
    for (Scripts::World::ObjectItem* room : container->GetComponentsInChildren<Scripts::World::ObjectItem>()) {
        engine::Transform* copy = engine::Instantiate(btnEditRoomPrefab.get(), rectUI.get());
        engine::Button* button = copy->childCount() > 0 ? copy->GetChild(0)->GetComponent<engine::Button>() : nullptr;
        // The copy's root is what LateUpdate moves, while the tap belongs to the button on its
        // first child; a copy without that button is still placed but does not react.
        BtnRoomUI entry{copy, button, room->transform()->position()};
        listBtnRoom.push_back(entry);
        engine::Ref<Scripts::World::ObjectItem> target = room;
        if (button) button->onClick.AddListener([this, entry, target] { OpenPanelRoom(entry, target.get()); });
    }
}

// Without a keeper the house counts as full, so no add button appears. With a limit of 4, three
// rooms give false and four give true.
bool CustomizeRoomUI::IsMaxRoom() {
    PlayerGame* keeper = PlayerGame::instance.get();
    if (!keeper) return true;
    const int count = keeper->RoomCount();
    const int max = keeper->MaxRoom();
    if (textRoomSlot) textRoomSlot->text = SlotLabel(count, max);
    return count >= max;
}

// A null select means a free spot; otherwise it is the room to edit.
void CustomizeRoomUI::OpenPanelRoom(const BtnRoomUI& btn, Scripts::World::ObjectItem* select) {
    if (!panelRoom) {
        engine::LogWarning("CustomizeRoomUI: no room panel; the room cannot be edited");
        return;
    }
    // The button kept over the spot while its panel is open marks the place: tapped again it
    // would open a second panel for the spot and stack another room on it.
    if (panelOpen_) return;
    panelOpen_ = true;
    // Both fields must be set before Open: activating the panel moves the view by buildingPos, and
    // its Setup reads itemSelect.
    panelRoom->itemSelect = select;
    panelRoom->buildingPos = btn.pos;
    panelRoom->Open(true);
    if (!rectUI) return;
    const engine::GameObject* keep = btn.btn ? btn.btn->gameObject() : nullptr;
    for (int i = 0; i < rectUI->childCount(); ++i) {
        engine::GameObject* child = rectUI->GetChild(i)->gameObject();
        child->SetActive(child == keep);
    }
}

// Hidden buttons are not switched back on but replaced, so a room built or removed in the panel
// changes which buttons appear.
void CustomizeRoomUI::OnPanelRoomClose() {
    panelOpen_ = false;
    SetupButtons();
}

void CustomizeRoomUI::LateUpdate() {
    engine::Camera* view = cam.get();
    if (!view) return;
    for (BtnRoomUI& entry : listBtnRoom) {
        if (entry.trans) entry.trans->SetPosition(view->WorldToScreenPoint(entry.pos));
    }
}

}  // namespace Scripts::UI::Build
