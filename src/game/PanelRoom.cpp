/*
 * Edits one building spot: which room stands there and who lives in it. The caller sets itemSelect
 * and buildingPos before Open(true); Setup then makes the selected room tempBuild, and
 * SetupCharactersManager finds its resident as playerSelect. Choosing a room or switching a
 * character changes the scene and the keeper's characters at once, with no separate confirm step.
 * Making or editing a character goes through the creator shared with MenuGame:
 * OpenCharacterCreator records the case in isCreate_ and editing_, and OnCreatorClosed or
 * OnCreatorCreated finishes it.
 */
#include "src/game/PanelRoom.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "src/characters/CameraController.h"
#include "src/conversation/CharacterMemory.h"
#include "src/conversation/MemoryFold.h"
#include "src/conversation/OpenAI.h"
#include "src/conversation/ChatConversation.h"
#include "src/conversation/NPCBehaviour.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/game/PlayerGame.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/data/ItemsAble.h"
#include "src/world/RoomManager.h"

namespace Scripts::UI::Build {

using engine::GameObject;
using engine::Ref;
using engine::Tweens;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;

namespace {

// Null when the keeper, its room manager or the container is absent, so callers have to check.
engine::Transform* RoomContainer() {
    PlayerGame* keeper = PlayerGame::instance.get();
    return keeper && keeper->roomManager ? keeper->roomManager->roomParent.get() : nullptr;
}

void DestroyChildren(engine::Transform* parent) {
    if (!parent) return;
    // Destroying detaches, so the first child is always the next one.
    while (parent->childCount() > 0) engine::Destroy(parent->GetChild(0)->gameObject());
}

void ShowCharacter(PlayerCustomize& character, bool shown) { character.gameObject()->SetActive(shown); }

Scripts::UI::Controller::CameraController* Rig() {
    Scripts::UI::MenuGame* menu = Scripts::UI::MenuGame::instance.get();
    return menu ? menu->cameraController.get() : nullptr;
}

}  // namespace

// The number shown is the character's place in the keeper's list counted from one, so index 2
// reads as 3.
std::string PanelRoom::IdLabel(int number) { return "<size=20>ID:</size>" + std::to_string(number); }

// Three entries take three entry heights and two gaps; one entry takes no gap, and zero or a
// negative count takes neither. The cap applies only with the character section shown; without it
// the height is a fixed sum.
float PanelRoom::SheetHeight(bool characterSection, int entries) {
    if (!characterSection) return kChoicesHeight + kHintHeight;
    const int n = std::max(entries, 0);
    const float list = static_cast<float>(n) * kEntryHeight + static_cast<float>(std::max(n - 1, 0)) * kEntrySpacing;
    return std::min(kChoicesHeight + kSectionTop + list + kSectionMargins, kMaxHeight);
}

// Reads the live objects, so it gives the right height only after the section has been switched
// and the entries have been built.
float PanelRoom::OpenHeight() const {
    const bool section = characterManager && characterManager->activeSelf();
    const int entries = characterSelectGroup ? characterSelectGroup->transform()->childCount() : 0;
    return SheetHeight(section, entries);
}

void PanelRoom::FitHeight() {
    engine::RectTransform* rect = rectUI.get();
    if (!open_ || !rect) return;
    const float height = OpenHeight();
    // One Setup can get here several times, from SetCharacterSection, SetupCharactersManager and
    // Open. An unchanged height returns early so that the running animation is not restarted.
    if (height == fittedHeight_) return;
    fittedHeight_ = height;
    Tweens::Kill(rect, false);
    Tweens::SizeDelta(rect, engine::Vector2(0.0f, height), kDuration);  // the project's default ease
}

void PanelRoom::Open(bool active) {
    engine::RectTransform* rect = rectUI.get();
    if (active) {
        // The sheet starts from zero height, and activating it runs OnEnable, which already needs
        // buildingPos.
        if (rect) rect->SetSizeDelta(engine::Vector2(0.0f, 0.0f));
        gameObject()->SetActive(true);
        // Must be set before Setup, since FitHeight does nothing while the panel counts as closed.
        open_ = true;
        // Stands for no height fitted yet, so the first fit starts a new animation. That fit also
        // kills a shrink left from the last closing, whose completion would hide the panel again.
        fittedHeight_ = -1.0f;
        Setup();
        FitHeight();
        return;
    }
    // Cleared first, so that nothing run by onClosed can make FitHeight grow the sheet again.
    open_ = false;
    // Listeners hear of the closing before the shrink starts, while the object is still active;
    // OnDisable, which moves the view back, follows when the object is deactivated.
    onClosed.Invoke();
    if (!rect) {
        gameObject()->SetActive(false);
        return;
    }
    Tweens::Kill(rect, false);
    Ref<GameObject> panel = gameObject();
    Tweens::SizeDelta(rect, engine::Vector2(0.0f, 0.0f), kDuration)
        ->SetEase(engine::Ease::OutQuint)
        .OnComplete([panel] {
            if (panel) panel->SetActive(false);
        });
}

void PanelRoom::OnEnable() {
    // The view drops below the place being built so the sheet does not hide it; the active
    // character stays who it was while the panel is open.
    auto* rig = Rig();
    if (!rig) return;
    oldCameraPos = rig->transform()->position();
    // Only the height is shifted: a spot at y = 10 puts the view at y = 4.
    rig->MoveToPos(buildingPos - engine::Vector3(0.0f, 6.0f, 0.0f), false);
}

void PanelRoom::OnDisable() {
    // Back to the room just built, or to where the view was, and that room's character is the
    // active one from then on.
    auto* rig = Rig();
    if (!rig) return;
    // tempBuild is empty when the spot ends up free, and the position remembered in OnEnable is
    // used then.
    const engine::Vector3 back = tempBuild ? tempBuild->transform()->position() : oldCameraPos;
    rig->MoveToPos(back, true);
}

// The section and the hint are shown in turn, not together. The height is fitted last because
// OpenHeight reads whether the section is active.
void PanelRoom::SetCharacterSection(bool shown) {
    if (characterManager) characterManager->SetActive(shown);
    if (choiceHint) choiceHint->SetActive(!shown);
    FitHeight();
}

void PanelRoom::HideForCreator(bool hidden) {
    if (hidden) {
        for (const Ref<GameObject>& object : hiddenWhileCreating) {
            // Only objects that were showing are recorded, so bringing them back does not switch
            // on something that was already off. A second hide adds nothing, as the objects are
            // inactive by then.
            if (!object || !object->activeSelf()) continue;
            object->SetActive(false);
            hiddenForCreator_.push_back(object);
        }
        return;
    }
    for (const Ref<GameObject>& object : hiddenForCreator_)
        if (object) object->SetActive(true);
    hiddenForCreator_.clear();
}

// Brings the panel in line with itemSelect. It runs on opening and again after the creator has
// made or changed a character, so it must not alter the room itself.
void PanelRoom::Setup() {
    tempBuild = nullptr;
    // The room choices are built on the first run; later runs only reset which one is on.
    if (!hadSetup) {
        hadSetup = true;
        SetupItems();
    }
    for (auto& choice : listToggle) {
        if (choice) choice->SetIsOnWithoutNotify(false);
    }
    if (Scripts::World::ObjectItem* selected = itemSelect.get()) {
        tempBuild = selected->gameObject();
        for (auto& choice : listToggle) {
            if (choice && choice->gameObject()->name == selected->itemIndex) {
                // Set without notifying: a notification would reach OnRoomChoiceChanged, which
                // would destroy the selected room and put a fresh copy in its place.
                choice->SetIsOnWithoutNotify(true);
                break;
            }
        }
        SetCharacterSection(true);
    } else {
        SetCharacterSection(false);
    }
    // Emptied before the entries are built, because SetupCharactersManager sets it only when it
    // finds a resident. Otherwise an empty room would keep the resident of the room shown before.
    playerSelect = nullptr;
    SetupCharactersManager();
}

void PanelRoom::SetupItems() {
    engine::Transform* parent = roomToggles ? roomToggles->transform() : nullptr;
    DestroyChildren(parent);
    listToggle.clear();
    PlayerGame* keeper = PlayerGame::instance.get();
    itemsAble = keeper ? keeper->itemsAble : nullptr;
    if (!itemsAble || !toggleRoomPrefab || !parent) {
        engine::LogWarning("PanelRoom: no item catalogue, choice template or choice list; no room can be chosen");
        return;
    }
    for (const auto& item : itemsAble->items) {
        if (!item) continue;
        engine::Toggle* choice = engine::Instantiate(toggleRoomPrefab.get(), parent);
        auto* marker = item->GetComponent<Scripts::World::ObjectItem>();
        // Setup finds the choice of an existing room by this name, comparing it with the room's
        // itemIndex.
        choice->gameObject()->name = marker ? marker->itemIndex : item->name;
        choice->SetGroup(roomToggles.get());
        // The picture is expected on the first child of the first child. If a level is missing,
        // the choice still works but gets no sprite.
        engine::Transform* frame = choice->transform()->childCount() > 0 ? choice->transform()->GetChild(0) : nullptr;
        engine::Transform* picture = frame && frame->childCount() > 0 ? frame->GetChild(0) : nullptr;
        if (auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr) {
            if (marker) image->sprite = marker->itemSprite;
        }
        // The new state is ignored because switching on and switching off lead to the same
        // handler, which asks the group what is on now.
        choice->onValueChanged.AddListener([this](bool) { OnRoomChoiceChanged(); });
        listToggle.emplace_back(choice);
    }
}

// Makes the spot match the toggle group: the old room goes in any case, and a new one is placed if
// a choice is on. Residents are carried over to the new room or, when the spot becomes free, left
// without one.
void PanelRoom::OnRoomChoiceChanged() {
    PlayerGame* keeper = PlayerGame::instance.get();
    // Residents other than playerSelect go where the room goes, so no one is left pointing at a
    // destroyed room.
    std::vector<Ref<PlayerCustomize>> others;
    // Gathered before the room is destroyed, while roomObject can still be matched against it.
    if (tempBuild && keeper) {
        for (auto& character : keeper->listCharacter) {
            if (character && character != playerSelect && character->roomObject == tempBuild) others.push_back(character);
        }
    }
    if (tempBuild) engine::Destroy(tempBuild.get());
    tempBuild = nullptr;

    engine::Toggle* on = roomToggles ? roomToggles->GetFirstActiveToggle() : nullptr;
    if (on) {
        const auto found = std::find_if(listToggle.begin(), listToggle.end(), [on](const Ref<engine::Toggle>& t) { return t.get() == on; });
        const size_t index = static_cast<size_t>(found - listToggle.begin());
        GameObject* templ = itemsAble && index < itemsAble->items.size() ? itemsAble->items[index].get() : nullptr;
        engine::Transform* container = RoomContainer();
        if (!templ || !container) {
            // The old room is already gone here, so tempBuild stays empty and the code below
            // treats the spot as free.
            engine::LogWarning("PanelRoom: the chosen room has no template or there is no room container; nothing is placed");
        } else {
            GameObject* room = engine::Instantiate(templ, container);
            room->transform()->SetPosition(buildingPos);
            tempBuild = room;
            // The panel now stands for this room, so a rebuild after creating a character here
            // finds it (and its choice) instead of showing a free spot with a room on it.
            itemSelect = room->GetComponent<Scripts::World::ObjectItem>();
        }
    }
    if (tempBuild) {
        if (playerSelect) {
            // The resident has to point at the new room before SetupCharactersManager runs, since
            // that method recognises residents by comparing roomObject with tempBuild.
            playerSelect->roomObject = tempBuild;
            ShowCharacter(*playerSelect, true);
        }
        for (auto& other : others) {
            if (other) other->roomObject = tempBuild;
        }
        SetCharacterSection(true);
        // The entries were built for the spot as it was: only the new room's resident may be
        // edited or asked to leave from here, as when the panel opens on a room.
        playerSelect = nullptr;
        SetupCharactersManager();
    } else {
        // With no room left the panel stands for a free spot again, and the next Setup must not
        // look for the destroyed room.
        itemSelect = nullptr;
        // The resident is hidden and loses the room but stays in the keeper's list. playerSelect
        // is kept, so a room chosen next takes this character in again; the others lose that link.
        if (playerSelect) {
            playerSelect->roomObject = nullptr;
            ShowCharacter(*playerSelect, false);
        }
        for (auto& other : others) {
            if (!other) continue;
            other->roomObject = nullptr;
            ShowCharacter(*other, false);
        }
        SetCharacterSection(false);
    }
    onRoomChanged.Invoke();
}

// Rebuilds one entry per character in the keeper's list, in list order, and finds the resident of
// tempBuild on the way. The entries carry list indexes, so they fit the list only as it was when
// they were built.
void PanelRoom::SetupCharactersManager() {
    engine::Transform* parent = characterSelectGroup ? characterSelectGroup->transform() : nullptr;
    DestroyChildren(parent);
    PlayerGame* keeper = PlayerGame::instance.get();
    if (!keeper || !parent || !characterSwitchPrefab) {
        engine::LogWarning("PanelRoom: no keeper, entry template or entry list; no character entries are shown");
    } else {
        std::vector<CharacterSwitch*> entries;
        CharacterSwitch* selectedEntry = nullptr;
        for (size_t i = 0; i < keeper->listCharacter.size(); ++i) {
            PlayerCustomize* character = keeper->listCharacter[i].get();
            CharacterSwitch* entry = engine::Instantiate(characterSwitchPrefab.get(), parent);
            entries.push_back(entry);
            const std::string name = character && character->characterData ? character->characterData->name.value_or("") : std::string();
            if (entry->text) entry->text->text = std::to_string(i + 1) + ". " + name;
            if (entry->toggle) {
                entry->toggle->SetGroup(characterSelectGroup.get());
                // Only the index is kept; OnAssign checks it against the list again before using
                // it.
                entry->toggle->onValueChanged.AddListener([this, i](bool on) { OnAssign(i, on); });
            }
            Ref<PlayerCustomize> ref = character;
            // Editing keeps the character itself instead of its index, so it does not depend on
            // the list order.
            if (entry->btnEdit) entry->btnEdit->onClick.AddListener([this, ref] { OpenCharacterCreator(ref.get()); });
            if (entry->btnDelete) entry->btnDelete->onClick.AddListener([this, i] { AskDelete(i); });
            if (tempBuild && character && character->roomObject == tempBuild) {
                // If several characters point at this room, the last one in the list becomes
                // playerSelect.
                playerSelect = character;
                if (textBtnSwitchCharacter) textBtnSwitchCharacter->text = IdLabel(static_cast<int>(i) + 1);
                // A notification here would run OnAssign and treat the resident as someone just
                // moving in.
                if (entry->toggle) entry->toggle->SetIsOnWithoutNotify(true);
                selectedEntry = entry;
            }
        }
        if (tempBuild) {
            for (CharacterSwitch* entry : entries) {
                // In an empty room selectedEntry is null, so no entry shows its edit and delete
                // buttons. On a free spot this loop is skipped and the buttons stay as the
                // template has them.
                const bool mine = entry == selectedEntry;
                if (entry->btnEdit) entry->btnEdit->gameObject()->SetActive(mine);
                if (entry->btnDelete) entry->btnDelete->gameObject()->SetActive(mine);
            }
        }
    }
    if (!playerSelect && textBtnSwitchCharacter) textBtnSwitchCharacter->text.clear();
    FitHeight();
}

std::string PanelRoom::LeaveQuestion(const std::string& name) {
    // "Leave" alone reads like moving out; the player is told that the character goes for good.
    return "Do you want to leave <b>" + name + "</b>. <b>" + name + "</b> and their chat will be deleted.";
}

std::string PanelRoom::MoveOutNotice(const std::string& movedIn, const std::string& movedOut) {
    return "<b>" + movedIn + "</b> moves in, and <b>" + movedOut + "</b> moves out: <b>" + movedOut +
           "</b> has no room until you choose one for them.";
}

// Handles one entry's toggle. When Ben is switched on in Ann's room, the call for Ann's entry
// going off stores "Ann" in movedOut_ and empties her roomObject; the call for Ben then reads the
// name, shows the notice and moves him in.
void PanelRoom::OnAssign(size_t index, bool on) {
    PlayerGame* keeper = PlayerGame::instance.get();
    // The index comes from an entry built earlier, so both the range and the slot are checked.
    if (!keeper || index >= keeper->listCharacter.size() || !keeper->listCharacter[index]) return;
    PlayerCustomize& character = *keeper->listCharacter[index];
    const auto nameOf = [](const PlayerCustomize& c) {
        return c.characterData ? c.characterData->name.value_or("") : std::string();
    };
    if (on) {
        // Whoever lived here moves out: the toggle group has just turned their entry off for this
        // one (or, set from code, they are still in the room).
        std::string movedOut = movedOut_;
        // Taken out and cleared at once, so one move produces one notice and the name does not
        // turn up at the next assignment.
        movedOut_.clear();
        for (const auto& other : keeper->listCharacter)
            if (other && other.get() != &character && tempBuild && other->roomObject == tempBuild) movedOut = nameOf(*other);
        if (!movedOut.empty() && movedOut != nameOf(character))
            if (PanelQuest* quest = PanelQuest::instance.get()) quest->SetNewQuest(MoveOutNotice(nameOf(character), movedOut), false, "OK");
        character.roomObject = tempBuild;
        if (tempBuild) character.transform()->SetPosition(tempBuild->transform()->position());
        if (textBtnSwitchCharacter) textBtnSwitchCharacter->text = IdLabel(static_cast<int>(index) + 1);
        ShowCharacter(character, true);
        return;
    }
    // The first test matters on a free spot: a character without a room and an empty tempBuild
    // would otherwise compare equal and be handled as moving out.
    if (character.roomObject && character.roomObject == tempBuild) {
        // Turned off because another entry was turned on: that one moves in next.
        if (characterSelectGroup && characterSelectGroup->AnyTogglesOn()) movedOut_ = nameOf(character);
        character.roomObject = nullptr;
        ShowCharacter(character, false);
        if (textBtnSwitchCharacter) textBtnSwitchCharacter->text.clear();
    }
}

void PanelRoom::AskDelete(size_t index) {
    PlayerGame* keeper = PlayerGame::instance.get();
    PanelQuest* quest = PanelQuest::instance.get();
    if (!keeper || index >= keeper->listCharacter.size()) return;
    if (!quest) {
        engine::LogWarning("PanelRoom: no question panel; a character is not deleted without asking");
        return;
    }
    Ref<PlayerCustomize> character = keeper->listCharacter[index];
    // Copied now, because the handler needs the name for the stored chat and memory, which are
    // both looked up by it.
    const std::string name = character && character->characterData ? character->characterData->name.value_or("") : std::string();
    quest->SetNewQuest(LeaveQuestion(name), true, "Yes").AddListener([this, character, name] {
        PlayerGame* k = PlayerGame::instance.get();
        if (!k) return;
        // By the character, not the index: the list may have changed while the question was shown.
        auto it = std::find(k->listCharacter.begin(), k->listCharacter.end(), character);
        // The character may have left the list before the answer came; nothing is deleted then.
        if (it == k->listCharacter.end()) return;
        k->listCharacter.erase(it);
        if (Varnel::ChatConversation* chat = Varnel::ChatConversation::Store(gameObject()->scene())) {
            chat->DeleteChat(name);
        } else {
            engine::LogWarning("PanelRoom: no chat window; the chat history of '" + name + "' stays stored");
        }
        // What the character remembered goes with it.
        if (engine::SettingsStore* store = engine::SettingsStore::Current()) Scripts::NPC::CharacterMemory::Forget(*store, name);
        // Destroyed after leaving the list, so the update and save below no longer meet it there.
        if (character) engine::Destroy(character->gameObject());
        k->UpdateData();
        k->SaveData();
        // Closing fires onClosed, which brings back the building buttons. The room itself is left
        // standing.
        Open(false);
    });
}

void PanelRoom::CreateCharacter() {
    PlayerGame* keeper = PlayerGame::instance.get();
    if (!keeper) return;
    // The room limit also limits characters: with MaxRoom at 4, three characters open the creator
    // for a new one, while four show the limit message.
    if (static_cast<int>(keeper->listCharacter.size()) < keeper->MaxRoom()) {
        OpenCharacterCreator(nullptr);
        return;
    }
    if (PanelQuest* quest = PanelQuest::instance.get()) quest->SetNewQuest(kLimitMessage, false, "OK");
}

// Null starts a new character; otherwise the given one is edited. The later handlers rely on
// isCreate_ and editing_ as set here, since the creator's events carry no arguments.
void PanelRoom::OpenCharacterCreator(PlayerCustomize* character) {
    PlayerGame* keeper = PlayerGame::instance.get();
    MenuGame* menu = MenuGame::instance.get();
    if (!keeper || !menu || !menu->characterCreator) {
        engine::LogWarning("PanelRoom: no keeper or character creator; the creator is not opened");
        return;
    }
    isCreate_ = character == nullptr;
    if (isCreate_) {
        // The current resident makes way for the new character. Clearing isActive also keeps
        // MenuGame::FindPlayerCustomize from choosing them as the model to edit; OnCreatorClosed
        // puts all three settings back.
        if (playerSelect) {
            playerSelect->roomObject = nullptr;
            ShowCharacter(*playerSelect, false);
            playerSelect->isActive = false;
        }
        character = keeper->NewDummyCharacter();
        if (!character) {
            engine::LogWarning("PanelRoom: no character template; no character is created");
            return;
        }
        character->roomObject = tempBuild;
        if (tempBuild) character->transform()->SetPosition(tempBuild->transform()->position());
        // The new character is in the keeper's list before anything is confirmed, so cancelling
        // has to take it out again.
        keeper->listCharacter.emplace_back(character);
    }
    editing_ = character;
    // The record changes in place, so the old name must be kept to notice a rename and to find the
    // chat and memory stored under it.
    editingName_ = character->characterData ? character->characterData->name.value_or("") : std::string();
    // The creator edits the active model: the one edited here, wherever it lives.
    if (auto* rig = menu->cameraController.get()) {
        engine::GameObject* home = !isCreate_ && character->roomObject ? character->roomObject.get() : tempBuild.get();
        rig->ActivePlayerInRoom(home);
    }
    HideForCreator(true);

    auto& creator = *menu->characterCreator;
    // MenuGame may have wired this creator for the first character; left in place, its create
    // handler would also open the sign-in panel.
    creator.onCloseEvent.RemoveAllListeners();
    creator.onCloseEvent.AddListener([this] { OnCreatorClosed(); });
    creator.onCreateCharacterEvent.RemoveAllListeners();
    creator.onCreateCharacterEvent.AddListener([this] { OnCreatorCreated(); });

    // View 0 is the close-up. Both creator handlers return to view 2, the building view.
    menu->SetActiveCamera(0);
    menu->OpenCharacterCreator();
    // An empty reference tells the routine to fill the creator with random values instead of a
    // record.
    StartCoroutine(WaittingLoadCharacterData(character->characterData ? Ref<PlayerCustomize>(character) : Ref<PlayerCustomize>()));
}

engine::Routine PanelRoom::WaittingLoadCharacterData(Ref<PlayerCustomize> character) {
    // The creator is filled at the end of the frame, after it was opened. The character is passed
    // as a reference by value, and it and the menu are checked after the wait because either may
    // be gone by then.
    co_await engine::WaitForEndOfFrame{};
    MenuGame* menu = MenuGame::instance.get();
    if (!menu || !menu->characterCreator) co_return;
    // Cleared for each run, so a text offered for an earlier character is not taken for this one's
    // when the edit is confirmed.
    memoryOffered_.reset();
    if (character && character->characterData) {
        menu->characterCreator->LoadCharacterParemeter(*character->characterData);
        // What the character remembers, to be read and changed on the creator's Memory page.
        const Scripts::NPC::OpenAI* client = Scripts::NPC::OpenAI::instance.get();
        engine::SettingsStore* store = engine::SettingsStore::Current();
        const std::string name = character->characterData->name.value_or("");
        // Memory is stored by name, so a character without one gets no memory offered, and
        // memoryOffered_ stays empty.
        if (client && client->memory && store && !name.empty()) {
            // Kept as the text to compare with later, so that an unchanged page can be told from
            // an edited one.
            memoryOffered_ = Scripts::NPC::CharacterMemory::Load(*store, name).text;
            menu->characterCreator->OfferMemory(name, *memoryOffered_);
        }
    } else {
        menu->characterCreator->SetRandom();
        // A new character starts without a name or description: what was typed for the last one
        // would otherwise be offered again, and a confirmed repeat would be refused as taken.
        menu->characterCreator->ResetCharacterInfo();
    }
    // Both ways out of the creator show the game menu again.
    if (menu->gameMenu) menu->gameMenu->SetActive(false);
}

// Runs when the creator is left without confirming. A new character is removed and the previous
// resident gets the room back; an edited one is loaded again from its record.
void PanelRoom::OnCreatorClosed() {
    PlayerGame* keeper = PlayerGame::instance.get();
    if (isCreate_) {
        if (playerSelect) {
            playerSelect->roomObject = tempBuild;
            ShowCharacter(*playerSelect, true);
            playerSelect->isActive = true;
        }
        if (keeper && editing_) {
            // Taken out of the list before the object is destroyed, so the list keeps no entry for
            // it.
            std::erase(keeper->listCharacter, editing_);
            engine::Destroy(editing_->gameObject());
        }
    } else if (editing_ && editing_->characterData) {
        editing_->LoadCharacter(editing_->characterData);
    }
    editing_ = nullptr;
    HideForCreator(false);
    if (MenuGame* menu = MenuGame::instance.get()) {
        if (menu->gameMenu) menu->gameMenu->SetActive(true);
        menu->SetActiveCamera(2);
    }
}

// Runs when the creator is confirmed. A new character is loaded from its record and stays in the
// list; an edited one has its stored memory, chat and NPC brought in line with the record.
void PanelRoom::OnCreatorCreated() {
    HideForCreator(false);
    if (isCreate_ && editing_) {
        editing_->LoadCharacter(editing_->characterData);
        // The new character already points at tempBuild, so the rebuilt entries show it as the
        // resident.
        Setup();
    } else if (editing_ && editing_->characterData) {
        // The record was edited in place. The conversation follows it: a new name takes the stored
        // chat history along (it is kept by name), and the entries show the new name.
        const Scripts::Data::CharacterData& record = *editing_->characterData;
        const std::string name = record.name.value_or("");
        // A changed memory is written under the name it was read for; a rename then takes it along.
        MenuGame* menu = MenuGame::instance.get();
        const std::optional<std::string> page = menu && menu->characterCreator ? menu->characterCreator->OfferedMemory() : std::nullopt;
        // Both texts are needed: the page as it is now and the text first offered. If either is
        // absent, the stored memory is left alone.
        if (engine::SettingsStore* store = engine::SettingsStore::Current(); store && page && memoryOffered_) {
            const std::string edited = Scripts::NPC::MemoryFold::Clean(*page);
            bool readable = true;
            // Loaded afresh so that only the text is replaced, and whatever else the memory holds
            // is written back as it is stored now.
            Scripts::NPC::CharacterMemory memory = Scripts::NPC::CharacterMemory::Load(*store, editingName_, &readable);
            // An untouched page writes nothing, so it cannot put the older offered text over what
            // was stored since.
            if (edited != *memoryOffered_) {
                memory.text = edited;
                // The first test stops the save: a memory that could not be read is not
                // overwritten, and the error is logged instead.
                if (!readable || !memory.Save(*store, editingName_))
                    engine::LogError("PanelRoom: the memory of '" + editingName_ + "' could not be stored");
            }
        }
        memoryOffered_.reset();
        // For a rename from "Ann" to "Anna", chat and memory are moved in two separate steps, and
        // a failure in one does not hold up the other.
        if (name != editingName_) {
            if (Varnel::ChatConversation* chat = Varnel::ChatConversation::Store(gameObject()->scene())) {
                chat->RenameChat(editingName_, name);
            } else {
                engine::LogWarning("PanelRoom: no chat window; the chat history of '" + editingName_ + "' stays under that name");
            }
            // So does the memory, kept by name too.
            if (engine::SettingsStore* store = engine::SettingsStore::Current();
                store && !Scripts::NPC::CharacterMemory::Rename(*store, editingName_, name))
                engine::LogError("PanelRoom: the memory of '" + editingName_ + "' could not be moved to '" + name + "'");
        }
        // Called even when the name is the same, since the description may have changed.
        if (Scripts::NPC::NPCBehaviour* npc = editing_->npc.get()) npc->SetupNPC(name, record.description.value_or(""));
        Setup();
    }
    // Emptied last because the steps above work on it; a later creator event then finds no
    // character to act on.
    editing_ = nullptr;
    if (MenuGame* menu = MenuGame::instance.get()) {
        if (menu->gameMenu) menu->gameMenu->SetActive(true);
        menu->SetActiveCamera(2);
    }
}

}  // namespace Scripts::UI::Build
