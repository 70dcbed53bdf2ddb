/*
 * Checks the room panel, which edits one spot of the house: the room standing there, its resident
 * and the creation, editing or deletion of characters. The caller sets itemSelect and buildingPos,
 * then Open(true) builds the room choices and the character entries from them. Toggles take effect
 * at once on the house and on the keeper's characters, while creating and editing wait for the
 * creator's events. The entries are rebuilt along the way, so the helpers look objects up again on
 * each call.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "tests/src/game/RoomBuildingFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Scripts::UI::Build::CharacterSwitch;
using Scripts::UI::Build::PanelRoom;

class PanelRoomTest : public testing_support::RoomBuildingTest {
protected:
    GameObject* Room(int i) const { return house.roomParent->GetChild(i)->gameObject(); }
    Scripts::World::ObjectItem* Item(int i) const { return Room(i)->GetComponent<Scripts::World::ObjectItem>(); }
    // A negative index stands for a free spot one cell along z, with no room selected. Both fields
    // are set before Open, which builds its content from them.
    void OpenOn(int room) {
        panel->itemSelect = room >= 0 ? Item(room) : nullptr;
        panel->buildingPos = room >= 0 ? Room(room)->transform()->position() : Vector3(0, 0, kCell);
        panel->Open(true);
    }
    // Entries follow the order of the keeper's character list, so index 1 is the second character
    // added.
    CharacterSwitch* Entry(int i) const {
        return panel->characterSelectGroup->transform()->GetChild(i)->GetComponent<CharacterSwitch>();
    }
    // A choice is found by its object's name, which is the room key. An unknown key gives null,
    // and the tests use the result unchecked.
    engine::Toggle* Choice(const std::string& key) const {
        for (auto& t : panel->listToggle)
            if (t->gameObject()->name == key) return t.get();
        return nullptr;
    }
    // Counting by position shows a second copy left on the same spot, which a look at one room
    // would miss.
    int RoomsAt(const Vector3& pos) const {
        int n = 0;
        for (int i = 0; i < house.roomParent->childCount(); ++i)
            if (Vector3::Distance(house.roomParent->GetChild(i)->position(), pos) < 0.01f) ++n;
        return n;
    }
};

TEST_F(PanelRoomTest, AFreeSpotHasNoChoiceOnNoCharacterSectionAndNoRoomUntilOneIsChosen) {
    BuildScene(1);
    AddCharacter("Ann", 0);
    OpenOn(-1);
    ASSERT_EQ(panel->listToggle.size(), 2u);
    EXPECT_EQ(panel->listToggle[0]->gameObject()->name, "hall");
    EXPECT_EQ(panel->listToggle[1]->gameObject()->name, "kitchen");
    for (auto& t : panel->listToggle) EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(panel->characterManager->activeSelf());
    EXPECT_EQ(house.roomParent->childCount(), 1);
    EXPECT_EQ(panel->textBtnSwitchCharacter->text, "");

    // Setting the toggle fires its change handler, which builds the room without a confirm step.
    Choice("kitchen")->SetIsOn(true);
    EXPECT_EQ(RoomsAt(Vector3(0, 0, kCell)), 1);
    EXPECT_TRUE(panel->characterManager->activeSelf());
}

TEST_F(PanelRoomTest, TheSheetIsAsTallAsWhatItShowsAndFollowsTheChoice) {
    BuildScene(1);
    AddCharacter("Ann", 0);
    AddCharacter("Bea", -1);
    AddCharacter("Cid", -1);
    const auto sheetHeight = [&] {
        // The height is animated, so it is read a little after the full duration. The exact
        // comparisons below depend on that.
        StepSeconds(PanelRoom::kDuration + 0.1f);
        return panel->rectUI->sizeDelta().y;
    };
    // A free spot: the choices and the line asking for one, nothing below.
    OpenOn(-1);
    EXPECT_TRUE(panel->choiceHint->activeSelf());
    const float choicesOnly = sheetHeight();
    EXPECT_EQ(choicesOnly, PanelRoom::SheetHeight(false, 0));
    // A choice brings the three entries in, and the sheet grows to hold them, one under another.
    Choice("kitchen")->SetIsOn(true);
    EXPECT_FALSE(panel->choiceHint->activeSelf());
    const float withEntries = sheetHeight();
    EXPECT_EQ(withEntries, PanelRoom::SheetHeight(true, 3));
    // The hint disappears when the entries arrive, so the least growth is three entries minus the
    // hint's height.
    EXPECT_GE(withEntries - choicesOnly, 3 * PanelRoom::kEntryHeight - PanelRoom::kHintHeight);
    // Taking the choice back shrinks it again; a long list stops growing it at the cap.
    Choice("kitchen")->SetIsOn(false);
    EXPECT_EQ(sheetHeight(), choicesOnly);
    EXPECT_EQ(PanelRoom::SheetHeight(true, 40), PanelRoom::kMaxHeight);
    // Closing takes it down to nothing, whatever it showed.
    panel->Open(false);
    EXPECT_EQ(sheetHeight(), 0.0f);
}

TEST_F(PanelRoomTest, AnExistingRoomShowsItsChoiceAndItsResidentWithTheOnlyEditAndDeleteButtons) {
    BuildScene(2);
    AddCharacter("Ann", 0);
    AddCharacter("Bea", 1);
    // A room of -1 means the character lives nowhere. It still gets an entry, but without the edit
    // and delete buttons.
    AddCharacter("Cid", -1);
    OpenOn(1);
    EXPECT_TRUE(Choice("hall")->isOn());
    EXPECT_FALSE(Choice("kitchen")->isOn());
    EXPECT_TRUE(panel->characterManager->activeSelf());
    EXPECT_EQ(panel->playerSelect.get(), keeper->listCharacter[1].get());
    EXPECT_EQ(panel->textBtnSwitchCharacter->text, "<size=20>ID:</size>2");
    ASSERT_EQ(panel->characterSelectGroup->transform()->childCount(), 3);
    const char* labels[] = {"1. Ann", "2. Bea", "3. Cid"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Entry(i)->text->text, labels[i]);
        EXPECT_EQ(Entry(i)->toggle->isOn(), i == 1) << "entry " << i;
        EXPECT_EQ(Entry(i)->btnEdit->gameObject()->activeSelf(), i == 1) << "entry " << i;
        EXPECT_EQ(Entry(i)->btnDelete->gameObject()->activeSelf(), i == 1) << "entry " << i;
    }
    // A second opening rebuilds the entries instead of adding to them, and the choices once.
    panel->Open(true);
    EXPECT_EQ(panel->characterSelectGroup->transform()->childCount(), 3);
    EXPECT_EQ(panel->roomToggles->transform()->childCount(), 2);
}

TEST_F(PanelRoomTest, SwitchingTheChoiceLeavesOneCopyAndMovesEveryResidentIntoIt) {
    BuildScene(2);
    AddCharacter("Ann", 1);
    auto* other = AddCharacter("Bea", 1);  // a second resident, as a loaded save may have
    OpenOn(1);
    const Vector3 spot = Room(1)->transform()->position();
    // Turning one choice on also takes the other one off, so the old room is removed and a new one
    // is built on the same spot.
    Choice("kitchen")->SetIsOn(true);
    Step();
    EXPECT_EQ(house.roomParent->childCount(), 2);
    EXPECT_EQ(RoomsAt(spot), 1);
    // The room is fetched again because the object that stood here before the switch has been
    // replaced.
    GameObject* now = Room(1);
    EXPECT_EQ(now->GetComponent<Scripts::World::ObjectItem>()->itemIndex, "kitchen");
    EXPECT_EQ(panel->tempBuild.get(), now);
    for (auto& c : keeper->listCharacter) {
        EXPECT_EQ(c->roomObject.get(), now) << c->characterData->name.value_or("");
        EXPECT_TRUE(c->gameObject()->activeSelf());
    }
    // The new copy sits at the same child position, so the index stays 1. Saves refer to rooms by
    // that index.
    EXPECT_EQ(other->roomIndex(), 1);
}

TEST_F(PanelRoomTest, TurningTheOnlyChoiceOffRemovesTheRoomAndHidesEveryResident) {
    BuildScene(2);
    auto* ann = AddCharacter("Ann", 1);
    // Two residents are needed here: the panel selects a single character, and clearing just that
    // one would leave the other pointing at the removed room.
    auto* bea = AddCharacter("Bea", 1);
    OpenOn(1);
    Choice("hall")->SetIsOn(false);
    // No Step comes before this check, so the room has to leave its parent at once and not at the
    // end of the frame.
    EXPECT_EQ(house.roomParent->childCount(), 1);
    EXPECT_FALSE(panel->characterManager->activeSelf());
    for (auto* c : {ann, bea}) {
        EXPECT_FALSE(c->roomObject) << "never left pointing at a destroyed room";
        EXPECT_FALSE(c->gameObject()->activeSelf());
    }
}

TEST_F(PanelRoomTest, AssigningMovesTheCharacterInAndTheFormerEntryOut) {
    BuildScene(2);
    auto* ann = AddCharacter("Ann", 0);
    auto* bea = AddCharacter("Bea", -1);
    OpenOn(0);
    // Bea had no room and Ann lived here. One toggle moves Bea in, clears Ann's room and hides
    // her.
    Entry(1)->toggle->SetIsOn(true);
    EXPECT_FALSE(ann->roomObject);
    EXPECT_FALSE(ann->gameObject()->activeSelf());
    EXPECT_EQ(bea->roomObject.get(), Room(0));
    EXPECT_LT(Vector3::Distance(bea->transform()->position(), Room(0)->transform()->position()), 1e-4f);
    EXPECT_EQ(panel->textBtnSwitchCharacter->text, "<size=20>ID:</size>2");
    // The player is told who moved out, and that they now have no room.
    EXPECT_EQ(quest->contentText->text, PanelRoom::MoveOutNotice("Bea", "Ann"));
    EXPECT_NE(quest->contentText->text.find("<b>Ann</b> moves out"), std::string::npos);
    // The text is emptied so that a message written by the next moves would be noticed.
    quest->contentText->text.clear();
    Entry(1)->toggle->SetIsOn(false);
    EXPECT_EQ(panel->textBtnSwitchCharacter->text, "");
    EXPECT_FALSE(bea->roomObject);
    // Moving someone into the room left empty tells nothing.
    Entry(0)->toggle->SetIsOn(true);
    EXPECT_EQ(quest->contentText->text, "");
}

TEST_F(PanelRoomTest, AtTheSlotLimitCreatingShowsTheLimitMessageAndOpensNothing) {
    BuildScene(3);
    SetSlots(3);
    // Three characters use up the three slots, so creating must stop before the list grows or the
    // creator opens.
    for (int i = 0; i < 3; ++i) AddCharacter("C" + std::to_string(i), i);
    OpenOn(0);
    panel->CreateCharacter();
    EXPECT_EQ(quest->contentText->text, PanelRoom::kLimitMessage);
    EXPECT_FALSE(creator->gameObject()->activeSelf());
    EXPECT_EQ(keeper->listCharacter.size(), 3u);
}

TEST_F(PanelRoomTest, CancellingACreationRemovesTheNewCharacterAndBringsTheResidentBack) {
    BuildScene(2);
    SetSlots(3);
    auto* ann = AddCharacter("Ann", 1);
    OpenOn(1);
    panel->CreateCharacter();
    ASSERT_EQ(keeper->listCharacter.size(), 2u);
    // A Ref reads as empty once its object is destroyed, which a plain pointer could not show.
    engine::Ref<Scripts::Player::PlayerCustomize> made = keeper->listCharacter[1];
    // The new character takes over the room while it is being made, so the creator shows it in
    // place. Ann is moved out until the outcome is known.
    EXPECT_EQ(made->roomObject.get(), Room(1));
    EXPECT_FALSE(ann->roomObject);
    EXPECT_FALSE(ann->gameObject()->activeSelf());
    EXPECT_EQ(menu->activeCameraIndex, 0);
    Step();
    EXPECT_FALSE(menu->gameMenu->activeSelf()) << "hidden once the creator was filled";

    // Firing the close event without the create event is what cancelling means to the panel.
    creator->onCloseEvent.Invoke();
    Step();
    EXPECT_FALSE(made) << "the new model is destroyed";
    ASSERT_EQ(keeper->listCharacter.size(), 1u);
    // Undoing covers the room, the visibility and the active mark, and the view returns from 0 to
    // 2, the building view.
    EXPECT_EQ(ann->roomObject.get(), Room(1));
    EXPECT_TRUE(ann->gameObject()->activeSelf());
    EXPECT_TRUE(ann->isActive);
    EXPECT_TRUE(menu->gameMenu->activeSelf());
    EXPECT_EQ(menu->activeCameraIndex, 2);
}

TEST_F(PanelRoomTest, ConfirmingADeletionRemovesDeletesTheHistorySavesAndCloses) {
    BuildScene(2);
    AddCharacter("Ann", 0);
    engine::Ref<Scripts::Player::PlayerCustomize> bea = AddCharacter("Bea", 1);
    chat->NewChat("Bea", "Bea", "hello", "Bea", false);
    ASSERT_TRUE(chat->chatDict->contains("Bea"));
    OpenOn(1);
    // The button just asks. The character, its chat and the save stay as they are until the yes
    // event fires.
    Entry(1)->btnDelete->onClick.Invoke();
    EXPECT_EQ(quest->contentText->text, "Do you want to leave <b>Bea</b>. <b>Bea</b> and their chat will be deleted.");

    // Cancelling (no confirm) changes nothing.
    EXPECT_EQ(keeper->listCharacter.size(), 2u);
    EXPECT_TRUE(chat->chatDict->contains("Bea"));
    EXPECT_EQ(store->GetString("UserData"), "");

    quest->onYesQuest.Invoke();
    // The time covers both the deferred destruction of the model and the panel's closing
    // animation.
    StepSeconds(0.6f);
    EXPECT_FALSE(bea);
    ASSERT_EQ(keeper->listCharacter.size(), 1u);
    EXPECT_FALSE(chat->chatDict->contains("Bea"));
    const auto saved = Stored();
    ASSERT_TRUE(saved.characters);
    ASSERT_EQ(saved.characters->size(), 1u);
    EXPECT_EQ((*saved.characters)[0]->name.value_or(""), "Ann");
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the panel closed";
}

// The creator's text fields outlive each use of the screen: a new character must not be offered
// the name and description last typed or shown there.
TEST_F(PanelRoomTest, ANewCharacterStartsWithAnEmptyNameAndDescription) {
    BuildScene(2);
    SetSlots(4);
    Scripts::Player::PlayerCustomize* ann = AddCharacter("Ann", 0);
    ann->characterData->description = "Likes tea.";
    auto field = [](const char* name) {
        auto* f = GameObject::Create(name)->AddComponent<engine::InputField>();
        f->textComponent = GameObject::Create("Text", f->transform())->AddComponent<engine::Text>();
        return f;
    };
    creator->inputName = field("inputName");
    creator->inputDescription = field("inputDescription");
    OpenOn(0);

    // Editing Ann first fills both fields. The two assertions confirm that, because finding empty
    // fields later would prove nothing if they had not been filled.
    Entry(0)->btnEdit->onClick.Invoke();
    Step();
    ASSERT_EQ(creator->inputName->text(), "Ann") << "editing shows the record";
    ASSERT_EQ(creator->inputDescription->text(), "Likes tea.");
    creator->onCloseEvent.Invoke();
    Step();

    panel->CreateCharacter();
    Step();
    EXPECT_EQ(creator->inputName->text(), "") << "after editing another character";
    EXPECT_EQ(creator->inputDescription->text(), "");
    // This is the second way to leave text behind: typing it and then cancelling the creation.
    creator->inputName->SetText("Zed");
    creator->inputDescription->SetText("Quiet.");
    creator->onCloseEvent.Invoke();
    Step();

    panel->CreateCharacter();
    Step();
    EXPECT_EQ(creator->inputName->text(), "") << "after a cancelled creation";
    EXPECT_EQ(creator->inputDescription->text(), "");
}

// The history is kept by name, so a character renamed in the creator takes it along; a
// cancelled edit moves nothing.
TEST_F(PanelRoomTest, RenamingACharacterMovesItsChatHistoryToTheNewName) {
    BuildScene(2);
    AddCharacter("Ann", 0);
    Scripts::Player::PlayerCustomize* bea = AddCharacter("Bea", 1);
    chat->NewChat("Bea", "Bea", "hello", "Bea", false);
    chat->NewChat("Ann", "Ann", "hi", "Ann", false);
    OpenOn(1);

    Entry(1)->btnEdit->onClick.Invoke();
    Step();
    // The stored text is captured with the creator already open, so a change after this point
    // comes from the cancel.
    const std::string before = store->GetString("listchat");
    creator->onCloseEvent.Invoke();
    EXPECT_EQ(store->GetString("listchat"), before) << "cancelling renames nothing";

    Entry(1)->btnEdit->onClick.Invoke();
    Step();
    // What the creator's confirm does to the record it edits, then its event.
    bea->characterData->name = "Beatrix";
    creator->onCreateCharacterEvent.Invoke();
    EXPECT_FALSE(chat->chatDict->contains("Bea"));
    ASSERT_TRUE(chat->chatDict->contains("Beatrix"));
    EXPECT_EQ(chat->chatDict->at("Beatrix").at(0).text, "hello");
    EXPECT_TRUE(chat->chatDict->contains("Ann"));
    EXPECT_NE(store->GetString("listchat").find("\"Beatrix\""), std::string::npos) << "and it is stored so";
    // The quotes are part of the search, since plain Bea would also match inside Beatrix.
    EXPECT_EQ(store->GetString("listchat").find("\"Bea\""), std::string::npos);
    EXPECT_EQ(panel->playerSelect.get(), bea) << "the entries are built again";
}

}  // namespace

// The unnamed namespace is already closed here, but its fixture stays visible to the rest of this
// source file.
TEST_F(PanelRoomTest, OpeningDropsTheViewBelowThePlaceAndClosingBringsItToTheRoomWithItsResidentActive) {
    BuildScene(2);
    AddCharacter("Ann", 0);
    AddCharacter("Bea", 1);
    const Vector3 start = camera->transform()->position();
    const Vector3 place = Room(1)->transform()->position();
    OpenOn(1);
    // Opening remembers where the camera stood, because closing on a spot without a room sends it
    // back there.
    EXPECT_EQ(panel->oldCameraPos, start);
    StepSeconds(2.5f);
    // The view settles 6 units below the room, and closing then raises it to the room itself.
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), place - Vector3(0, 6, 0)), 0.01f);
    EXPECT_FALSE(keeper->listCharacter[1]->isActive) << "the active character waits for the close";

    panel->Open(false);
    StepSeconds(3.0f);
    ASSERT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), place), 0.01f);
    // Closing moves the active mark to the resident of the room just edited, and Ann in the other
    // room must not keep it.
    EXPECT_TRUE(keeper->listCharacter[1]->isActive);
    EXPECT_FALSE(keeper->listCharacter[0]->isActive);
}

TEST_F(PanelRoomTest, ClosingOnAFreeSpotBringsTheViewBackToWhereItWas) {
    BuildScene(1);
    AddCharacter("Ann", 0);
    // The start is neither the origin nor the free spot, so ending there again shows a real return
    // and not a move to the place.
    camera->transform()->SetPosition(Vector3(1, 2, 3));
    OpenOn(-1);
    StepSeconds(2.5f);
    panel->Open(false);
    StepSeconds(3.0f);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), Vector3(1, 2, 3)), 0.01f);
}
