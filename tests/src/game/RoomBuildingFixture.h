/*
 * Builds the scene that room building tests run in and gives them pointers to its parts. The
 * constructor makes a temporary settings store the current one, and BuildScene then places the
 * rooms and connects keeper, menu, panel and screen to each other. The other helpers work on that
 * scene, so BuildScene has to come first: AddCharacter adds models to the keeper's list, and
 * SetSlots sets the account record that limits the number of rooms. Stored reads back what has
 * been saved.
 */
#pragma once
// The room building screen and the room panel wired as the game scene wires them, over a small
// house: the keeper with two room templates, the menu switcher with the free camera and the
// creator, the question panel, the chat window and the settings store in a temporary folder.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "src/characters/CameraController.h"
#include "src/characters/CharacterCreator.h"
#include "src/conversation/ChatConversation.h"
#include "src/data/UserDataJson.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/CustomizeRoomUI.h"
#include "src/world/HouseBuilder.h"
#include "src/game/PanelRoom.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameKeeper.h"
#include "src/characters/PlayerCustomize.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"
#include "src/economy/GameNetwork.h"

namespace testing_support {

// The pointer members are null until BuildScene has run. They point to objects of the scene, which
// the fixture does not own; the store is the one thing it holds by ownership.
class RoomBuildingTest : public EngineTest {
protected:
    static constexpr float kCell = 4.0f;

    // The store has to be current before the keeper is built, so this is done here and not in
    // BuildScene.
    RoomBuildingTest() : store(engine::SettingsStore::Open(dataDir()).ValueOr(nullptr)) { engine::SettingsStore::SetCurrent(store.get()); }

    // rooms: how many hall rooms stand in a row along x at the start.
    void BuildScene(int rooms) {
        using engine::GameObject;
        using Scripts::World::HouseBuilder;
        // Stays open until the end of the function, so the objects below are created and connected
        // within a single scope.
        engine::BuildScope scope;
        GameObject* templates = GameObject::Create("Templates");
        templates->SetActive(false);
        hall = HouseBuilder::BuildRoomTemplate("Hall", "hall", templates->transform());
        kitchen = HouseBuilder::BuildRoomTemplate("Kitchen", "kitchen", templates->transform());
        auto* characterPrefab = GameObject::Create("Character", templates->transform())->AddComponent<Scripts::Player::PlayerCustomize>();

        // Wired with an empty room list; the rooms are placed afterwards, so that a test can
        // choose their number, including none.
        GameKeeper wired = WireGameKeeper({}, kCell);
        // Room i stands at x = 4 * i, so three rooms stand at 0, 4 and 8. They are placed in
        // order, which makes the child index under the room parent equal to the place in the row.
        for (int i = 0; i < rooms; ++i)
            HouseBuilder::PlaceRoom(*hall, wired.house.roomParent, engine::Vector3(kCell * static_cast<float>(i), 0, 0));
        house = wired.house;
        keeper = wired.keeper;
        // The catalogue offers both templates although just halls are placed, so a kitchen can be
        // chosen without being in the house yet.
        keeper->itemsAble = HouseBuilder::Catalogue({hall, kitchen});
        keeper->basePlayerPrefab = characterPrefab;

        camera = GameObject::Create("CameraRig")->AddComponent<Scripts::UI::Controller::CameraController>();
        menu = GameObject::Create("Menus")->AddComponent<Scripts::UI::MenuGame>();
        menu->cameraController = camera;
        menu->gameMenu = GameObject::Create("GameMenu");
        GameObject* creatorObject = GameObject::Create("Creator");
        // Made inactive before the component is added, so the creator is not open at the start.
        creatorObject->SetActive(false);
        creator = creatorObject->AddComponent<Scripts::Player::CharacterCreator>();
        menu->characterCreator = creator;

        quest = GameObject::Create("PanelQuest")->AddComponent<Scripts::UI::PanelQuest>();
        quest->contentText = GameObject::Create("contentText")->AddComponent<engine::Text>();
        chat = GameObject::Create("Chat")->AddComponent<Varnel::ChatConversation>();

        // Templates of the controls; kept inactive so they never count as shown.
        GameObject* controls = GameObject::Create("Controls");
        controls->SetActive(false);
        // The room choice is nested as toggle, frame and picture, with the image two levels below
        // the toggle.
        engine::Toggle* choice = GameObject::Create("ToggleRoom", controls->transform())->AddComponent<engine::Toggle>();
        GameObject* frame = GameObject::Create("Frame", choice->transform());
        GameObject::Create("Picture", frame->transform())->AddComponent<engine::Image>();
        auto* entry = GameObject::Create("CharacterSwitch", controls->transform())->AddComponent<Scripts::UI::Build::CharacterSwitch>();
        // The toggle sits on the entry's own object, while the two buttons and the label are
        // children of it.
        entry->toggle = entry->gameObject()->AddComponent<engine::Toggle>();
        entry->btnEdit = GameObject::Create("Edit", entry->transform())->AddComponent<engine::Button>();
        entry->btnDelete = GameObject::Create("Delete", entry->transform())->AddComponent<engine::Button>();
        entry->text = GameObject::Create("Label", entry->transform())->AddComponent<engine::Text>();
        addPrefab = GameObject::Create("BtnAdd", controls->transform())->AddComponent<engine::Button>();
        // Unlike the add button, this template is a plain transform with the button as its child,
        // so the button has to be looked up below it.
        editPrefab = GameObject::Create("BtnEdit", controls->transform())->transform();
        GameObject::Create("Button", editPrefab)->AddComponent<engine::Button>();

        GameObject* panelObject = GameObject::Create("PanelRoom");
        // Inactive before the panel component is added, because its references are filled in only
        // by the lines that follow. It is still inactive when BuildScene returns.
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<Scripts::UI::Build::PanelRoom>();
        panel->rectUI = GameObject::Create("Body", panelObject->transform())->AddComponent<engine::RectTransform>();
        panel->roomToggles = GameObject::Create("RoomToggles", panelObject->transform())->AddComponent<engine::ToggleGroup>();
        // Allows the group to have no toggle on, so a room choice can be taken back without making
        // another.
        panel->roomToggles->allowSwitchOff = true;
        panel->toggleRoomPrefab = choice;
        panel->characterManager = GameObject::Create("Characters", panelObject->transform());
        panel->textBtnSwitchCharacter = GameObject::Create("Id", panel->characterManager->transform())->AddComponent<engine::Text>();
        panel->characterSelectGroup = GameObject::Create("Entries", panel->characterManager->transform())->AddComponent<engine::ToggleGroup>();
        panel->characterSelectGroup->allowSwitchOff = true;
        panel->characterSwitchPrefab = entry;
        panel->choiceHint = GameObject::Create("Hint", panel->rectUI->transform());

        // Set up like the panel: inactive first, then the component, then its references. The
        // screen uses the same panel object that the fixture exposes, so a change made through
        // either is seen by both.
        GameObject* screenObject = GameObject::Create("CustomizeRoom");
        screenObject->SetActive(false);
        screen = screenObject->AddComponent<Scripts::UI::Build::CustomizeRoomUI>();
        screen->panelRoom = panel;
        screen->rectUI = GameObject::Create("Layer", screenObject->transform())->AddComponent<engine::RectTransform>();
        screen->btnAddRoomPrefab = addPrefab;
        screen->btnEditRoomPrefab = editPrefab;
        // Created as a root object and not under the screen, so it is active even while the screen
        // is not.
        screen->textRoomSlot = GameObject::Create("Slots")->AddComponent<engine::Text>();
    }

    // A character living in room r (none for -1), with a record of that name.
    Scripts::Player::PlayerCustomize* AddCharacter(const std::string& name, int r) {
        // NewDummyCharacter does not register the model, so it is added to the keeper's list
        // below.
        Scripts::Player::PlayerCustomize* c = keeper->NewDummyCharacter();
        // A fresh record replaces whatever the model came with, so only the name is set and two
        // characters never share a record.
        c->characterData = std::make_shared<Scripts::Data::CharacterData>();
        c->characterData->name = name;
        // The room must already exist, so r has to be below the number of rooms given to
        // BuildScene. A negative r leaves roomObject as it was created.
        if (r >= 0) c->roomObject = house.roomParent->GetChild(r)->gameObject();
        keeper->listCharacter.emplace_back(c);
        return c;
    }

    // Puts an account record in place directly, without a cloud service. Its last value is the
    // limit the keeper reports from then on; before this call the limit is the number of rooms in
    // the house.
    void SetSlots(int slots) { keeper->network->userData = varnel::Cloud::Data::UserData{"uid", 0, slots}; }

    // Missing or unreadable text gives an empty document and no test failure. A test should
    // therefore check that the optional arrays are there before it reads from them.
    Scripts::Data::UserData Stored() {
        auto doc = Scripts::Data::UserDataJson::Read(store->GetString("UserData")).ValueOr(std::nullopt);
        return doc.value_or(Scripts::Data::UserData{});
    }

    std::unique_ptr<engine::SettingsStore> store;
    Scripts::World::HouseBuilder::House house;
    Scripts::World::ObjectItem* hall = nullptr;
    Scripts::World::ObjectItem* kitchen = nullptr;
    Scripts::Player::PlayerGame* keeper = nullptr;
    Scripts::UI::Controller::CameraController* camera = nullptr;
    Scripts::UI::MenuGame* menu = nullptr;
    Scripts::Player::CharacterCreator* creator = nullptr;
    Scripts::UI::PanelQuest* quest = nullptr;
    Varnel::ChatConversation* chat = nullptr;
    engine::Button* addPrefab = nullptr;
    engine::Transform* editPrefab = nullptr;
    Scripts::UI::Build::PanelRoom* panel = nullptr;
    Scripts::UI::Build::CustomizeRoomUI* screen = nullptr;
};

}  // namespace testing_support
