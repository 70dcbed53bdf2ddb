/*
 * Switches between the start and game menus and between the camera views under cameraParent. Awake
 * publishes the switcher as instance and fills static hooks in other classes, through which they
 * reach its camera, creator, energy meter and panels. StartGame(false) leads to
 * SetupFirstCharacterCreator, whose create handler saves the character and opens sign-in;
 * StartGame(true) loads the saved data and goes to view 1. The zoom methods step from the view
 * that is really active and end in SetActiveCamera.
 */
#include "src/game/MenuGame.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/cloud/FirebaseAuth.h"
#include "src/conversation/ButtonViewImage.h"
#include "src/conversation/FindOpenChatAI.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/conversation/PanelViewImage.h"
#include "src/economy/AdsManager.h"
#include "src/economy/GameNetwork.h"
#include "src/economy/LimitStamina.h"
#include "src/game/PlayerGame.h"
#include "src/ui/DisableControl.h"
#include "src/ui/PanelScale.h"

namespace Scripts::UI {

using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;

namespace {

// The folders below reach the switcher only through what it lends them here; each call reads
// the switcher's slot as it is then, so it finds what a direct read of the slot would.
void LendToFoldersBelow() {
    DisableControl::cameraControl = [](bool on) {
        MenuGame* menu = MenuGame::instance.get();
        if (menu && menu->cameraController) menu->cameraController->isActive = on;
    };
    // Gives the model last stored in playerCustomize without searching, so it is as current as the
    // last FindPlayerCustomize call.
    Scripts::Player::CharacterCreator::editedModel = []() -> PlayerCustomize* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->playerCustomize.get() : nullptr;
    };
    PlayerCustomize::menuCreator = []() -> Scripts::Player::CharacterCreator* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->characterCreator.get() : nullptr;
    };
    // Zooming in steps to a lower view index, zooming out to a higher one.
    Controller::CameraController::zoom = [](bool in) {
        MenuGame* menu = MenuGame::instance.get();
        if (!menu) return;
        if (in) menu->CameraZoomIn();
        else menu->CameraZoomOut();
    };
    // The result tells the caller whether a switcher was there to take the request; it says
    // nothing about how the start went.
    varnel::Cloud::FirebaseAuth::startGame = [](bool active) {
        MenuGame* menu = MenuGame::instance.get();
        if (!menu) return false;
        menu->StartGame(active);
        return true;
    };
    varnel::Cloud::FirebaseAuth::signinPanel = []() -> PanelScale* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->panelSignin.get() : nullptr;
    };
    Scripts::Network::GameNetwork::energyMeter = []() -> engine::Ref<LimitStamina> {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->limitStamina : engine::Ref<LimitStamina>();
    };
    ButtonViewImage::viewer = []() -> PanelViewImage* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->panelImage.get() : nullptr;
    };
    // Unlike editedModel above, this searches the scene on each call and so also replaces the
    // stored playerCustomize.
    Chat::FindOpenChatAI::characterOnScreen = []() -> PlayerCustomize* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->FindPlayerCustomize() : nullptr;
    };
    Scripts::NPC::NPCBehaviour::energyMeter = []() -> LimitStamina* {
        MenuGame* menu = MenuGame::instance.get();
        return menu ? menu->limitStamina.get() : nullptr;
    };
}

}  // namespace

void MenuGame::Awake() {
    if (instance && instance.get() != this)
        engine::LogWarning("MenuGame: a second menu switcher was created; the newest one is used");
    instance = this;
    LendToFoldersBelow();
}

void MenuGame::OnDestroy() {
    // An older switcher may be destroyed after a newer one took the slot; clearing without this
    // check would cut off the newer one. The hooks stay installed and cope with an empty slot.
    if (instance.get() == this) instance = nullptr;
}

void MenuGame::StartGame(bool active) {
    if (startMenu) startMenu->SetActive(!active);
    if (gameMenu) gameMenu->SetActive(active);
    if (!active) {
        SetupFirstCharacterCreator();
        return;
    }

    if (adsObject) adsObject->gameObject()->SetActive(true);
    else engine::LogWarning("MenuGame: no rewarded-video manager set; video offers give nothing");
    // The saved data is loaded before the camera goes to the house view at the end. A missing
    // keeper is logged, and the start goes on.
    if (PlayerGame* keeper = PlayerGame::instance.get()) keeper->LoadData(keeper->userData);
    else engine::LogError("MenuGame: no game state keeper in the scene; the game starts without the saved house");
    if (cameraController) cameraController->isActive = true;
    if (panelSignin && panelSignin->gameObject()->activeSelf()) panelSignin->Open(false);
    SetActiveCamera(1);
}

void MenuGame::SetupFirstCharacterCreator() {
    Scripts::Player::CharacterCreator* creator = characterCreator.get();
    if (!creator) {
        engine::LogError("MenuGame: no character creator set; the first character cannot be made");
        return;
    }
    engine::Ref<MenuGame> self = this;
    // The room panel puts its own handlers on this same creator, and StartGame(false) can run more
    // than once. Without the removal, old handlers would run beside these.
    creator->onCloseEvent.RemoveAllListeners();
    creator->onCloseEvent.AddListener([self] {
        if (self && self->startMenu) self->startMenu->SetActive(true);
    });
    creator->onCreateCharacterEvent.RemoveAllListeners();
    creator->onCreateCharacterEvent.AddListener([self] {
        // The keeper is looked up when the event fires, not when the handler is added. Sign-in
        // opens below even if no keeper was there to save.
        if (PlayerGame* keeper = PlayerGame::instance.get()) {
            keeper->UpdateData();
            keeper->SaveData();
        } else {
            engine::LogError("MenuGame: no game state keeper in the scene; the first character is not saved");
        }
        if (self && self->panelSignin) self->panelSignin->Open(true);
    });
}

void MenuGame::OpenCharacterCreator() {
    // The creator gets its model through the editedModel hook, which reads playerCustomize.
    // Searching first keeps it from being handed a model found earlier that is no longer the
    // active one.
    FindPlayerCustomize();
    if (characterCreator) characterCreator->Open(true);
    else engine::LogError("MenuGame: no character creator set");
}

PlayerCustomize* MenuGame::FindPlayerCustomize() {
    // Cleared before the search, so a search that finds nothing leaves no old model behind.
    playerCustomize = nullptr;
    engine::Scene* scene = gameObject()->scene();
    if (!scene) return nullptr;
    for (PlayerCustomize* model : scene->FindObjectsOfType<PlayerCustomize>()) {
        // Both conditions count: the component must be live in the scene and its own isActive flag
        // set. The room panel clears that flag on a resident it sets aside for a new character.
        if (model->isActiveAndEnabled() && model->isActive) {
            playerCustomize = model;
            break;
        }
    }
    return playerCustomize.get();
}

// With three views, index 2 turns views 0 and 1 off and view 2 on. The index is recorded even when
// there is no cameraParent.
void MenuGame::SetActiveCamera(int index) {
    if (engine::Transform* views = cameraParent.get()) {
        for (int i = 0; i < views->childCount(); ++i) views->GetChild(i)->gameObject()->SetActive(i == index);
    }
    activeCameraIndex = index;
}

// Reads the scene objects instead of activeCameraIndex, which is -1 until the first
// SetActiveCamera call and may hold an index outside the views.
int MenuGame::FirstActiveView() const {
    const engine::Transform* views = cameraParent.get();
    if (!views) return 0;
    for (int i = 0; i < views->childCount(); ++i)
        if (views->GetChild(i)->gameObject()->activeSelf()) return i;
    return 0;
}

void MenuGame::CameraZoomIn() {
    if (!cameraParent || cameraParent->childCount() == 0) return;
    // From view 2 this goes to view 1; from view 0 the maximum of -1 and 0 keeps view 0.
    SetActiveCamera(std::max(FirstActiveView() - 1, 0));
}

void MenuGame::CameraZoomOut() {
    // With no views the upper bound below would be -1, and that would be recorded as the active
    // index.
    if (!cameraParent || cameraParent->childCount() == 0) return;
    // With three views, view 1 goes to min(2, 2) = 2, and view 2 stays at min(3, 2) = 2.
    SetActiveCamera(std::min(FirstActiveView() + 1, cameraParent->childCount() - 1));
}

}  // namespace Scripts::UI
