/*
 * Checks the building screen, which offers a button for each free spot next to the house and one
 * for each placed room. Opening builds the buttons and the slot counter, and tapping a button
 * hands its spot or room to the room panel. OnPanelRoomClose then rebuilds the list from the rooms
 * that now exist. Closing the screen writes the save, which the last test reads back to check
 * rooms and residents together.
 */
#include <gtest/gtest.h>

#include "tests/src/game/RoomBuildingFixture.h"

namespace {

using engine::Vector3;
using Scripts::UI::Build::CustomizeRoomUI;

class CustomizeRoomUITest : public testing_support::RoomBuildingTest {
protected:
    // An add entry carries its button on its own root object, while an edit entry has it on a
    // child. Comparing the two transforms therefore tells the kinds apart without a type field.
    int Adds() const {
        int n = 0;
        for (auto& b : screen->listBtnRoom) n += b.btn && b.btn->transform() == b.trans.get();
        return n;
    }
    // This is whatever Adds() did not count, so an entry without a button would be counted here
    // too.
    int Edits() const { return static_cast<int>(screen->listBtnRoom.size()) - Adds(); }
    int ShownInLayer() const {
        int n = 0;
        for (int i = 0; i < screen->rectUI->childCount(); ++i) n += screen->rectUI->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(CustomizeRoomUITest, OneRoomOfThreeShowsTheCounterFourAddsAndOneEdit) {
    BuildScene(1);
    SetSlots(3);
    screen->Open(true);
    EXPECT_EQ(screen->textRoomSlot->text, "1<size=50>/3</size>");
    ASSERT_EQ(screen->listBtnRoom.size(), 5u);
    EXPECT_EQ(Adds(), 4);
    EXPECT_EQ(Edits(), 1);
    // Adds come first, in the order SquareNeighbours returns the spots, and edits follow. With one
    // room the edit is therefore at index 4.
    const auto spots = Scripts::World::HouseBuilder::SquareNeighbours(kCell);
    for (size_t i = 0; i < 4; ++i) EXPECT_LT(Vector3::Distance(screen->listBtnRoom[i].pos, spots[i]), 1e-4f) << i;
    EXPECT_EQ(screen->listBtnRoom[4].pos, house.roomParent->GetChild(0)->position());
    EXPECT_EQ(menu->activeCameraIndex, 2);
    EXPECT_EQ(screen->rectUI->localScale(), Vector3(10, 10, 0)) << "it shrinks into place";
    StepSeconds(0.6f);
    EXPECT_EQ(screen->rectUI->localScale(), Vector3::one);
}

TEST_F(CustomizeRoomUITest, AtTheLimitOnlyEditButtonsAreShown) {
    BuildScene(2);
    // Two rooms fill both slots, so free spots around the house get no button.
    SetSlots(2);
    screen->Open(true);
    EXPECT_EQ(screen->textRoomSlot->text, "2<size=50>/2</size>");
    EXPECT_EQ(Adds(), 0);
    EXPECT_EQ(Edits(), 2);
}

TEST_F(CustomizeRoomUITest, TappingAnAddHidesTheOthersAndClosingThePanelBringsThemBackWithTheNewRoom) {
    BuildScene(1);
    SetSlots(3);
    screen->Open(true);
    // This is a copy because closing the panel rebuilds the list, and the position is still
    // compared after that.
    const auto add = screen->listBtnRoom[2];  // (0, 0, d)
    add.btn->onClick.Invoke();
    EXPECT_EQ(ShownInLayer(), 1);
    EXPECT_TRUE(add.trans->gameObject()->activeSelf());
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->buildingPos, add.pos);
    // Switching the choice on places the room at buildingPos straight away. Closing the panel
    // afterwards keeps it.
    panel->listToggle[0]->SetIsOn(true);
    panel->Open(false);
    screen->OnPanelRoomClose();
    Step();
    EXPECT_EQ(screen->textRoomSlot->text, "2<size=50>/3</size>");
    EXPECT_EQ(Edits(), 2);
    EXPECT_EQ(ShownInLayer(), static_cast<int>(screen->listBtnRoom.size()));
    EXPECT_EQ(screen->listBtnRoom.back().pos, add.pos) << "the spot is a room now";

    // Tapping an edit button hides every button: its button sits below the placed copy.
    screen->listBtnRoom.back().btn->onClick.Invoke();
    EXPECT_EQ(ShownInLayer(), 0);
    EXPECT_EQ(panel->itemSelect.get(), house.roomParent->GetChild(1)->GetComponent<Scripts::World::ObjectItem>());
}

TEST_F(CustomizeRoomUITest, ManyRebuildsLeaveNoStaleButtons) {
    BuildScene(1);
    SetSlots(3);
    screen->Open(true);
    // Open built the buttons once and the loop builds them 20 times more within one frame, so
    // leftovers could reach 105 children instead of 5.
    for (int i = 0; i < 20; ++i) screen->SetupButtons();
    Step();
    EXPECT_EQ(screen->rectUI->childCount(), 5);
    EXPECT_EQ(screen->listBtnRoom.size(), 5u);
}

TEST_F(CustomizeRoomUITest, ClosingAlwaysSavesAndGoesBackToTheHouseView) {
    BuildScene(1);
    screen->Open(true);
    screen->Open(false);
    EXPECT_EQ(menu->activeCameraIndex, 1);
    EXPECT_NE(store->GetString("UserData"), "") << "saved although nothing changed";
    // The screen stays active while it animates out, so the hidden state is checked after the
    // animation has had time to end.
    StepSeconds(0.6f);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(CustomizeRoomUITest, ButtonsFollowTheirSpotOnScreenLateInTheFrame) {
    BuildScene(1);
    auto* view = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    // The tag has to be set before the screen's first frame, because that is when it looks up the
    // main camera.
    view->gameObject()->tag = "MainCamera";
    view->transform()->SetPosition(Vector3(0, 10, -10));
    screen->Open(true);
    Step();
    ASSERT_EQ(screen->cam.get(), view) << "the main camera is taken when the screen starts";
    // The first step starts the screen and gives it the camera. This one moves the buttons with
    // that camera in place.
    Step();
    for (auto& b : screen->listBtnRoom) {
        const Vector3 expected = view->WorldToScreenPoint(b.pos);
        EXPECT_LT(Vector3::Distance(b.trans->position(), expected), 1e-3f);
    }
}

// Open the building screen, add a room at a free spot, put a new character in it, close: the
// save holds two rooms and the new character living in the second.
TEST_F(CustomizeRoomUITest, AddingARoomWithANewCharacterIsInTheSave) {
    BuildScene(1);
    SetSlots(3);
    AddCharacter("Ann", 0);
    screen->Open(true);
    screen->listBtnRoom[0].btn->onClick.Invoke();
    panel->listToggle[1]->SetIsOn(true);  // kitchen at (d, 0, 0)
    panel->CreateCharacter();
    ASSERT_EQ(keeper->listCharacter.size(), 2u);
    auto made = keeper->listCharacter[1];
    // The test stands in for the creator here: it fills the new model's record, then fires the
    // event that confirming would fire.
    made->characterData = std::make_shared<Scripts::Data::CharacterData>();
    made->characterData->name = "Bea";  // what the creator filled in
    Step();
    creator->onCreateCharacterEvent.Invoke();
    EXPECT_TRUE(panel->listToggle[1]->isOn()) << "the rebuilt panel shows the placed room";
    // The shown ID counts from 1, so the character at list index 1 reads as 2.
    EXPECT_EQ(panel->textBtnSwitchCharacter->text, "<size=20>ID:</size>2");
    panel->Open(false);
    screen->OnPanelRoomClose();
    screen->Open(false);

    const auto saved = Stored();
    ASSERT_TRUE(saved.rooms && !saved.rooms->empty() && (*saved.rooms)[0]);
    const auto& items = *(*saved.rooms)[0]->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->itemIndex.value_or(""), "kitchen");
    ASSERT_TRUE(saved.characters && saved.charactersPos);
    ASSERT_EQ(saved.characters->size(), 2u);
    EXPECT_EQ((*saved.characters)[1]->name.value_or(""), "Bea");
    // The room index refers to the position in the saved items, so 1 is the kitchen checked above.
    EXPECT_EQ((*saved.charactersPos)[1]->roomIndex, 1);
    EXPECT_EQ((*saved.charactersPos)[0]->roomIndex, 0);
}

}  // namespace
