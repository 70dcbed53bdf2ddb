/*
 * Builds the character creation screen in code and checks how its cards, sliders, colour pickers
 * and text fields act on the model being edited and on the record kept with it. The fixture
 * constructor makes the catalogue first, then the models, the menu and the creator, because the
 * later parts point at the earlier ones. A test steps the app so that the screen sets itself up,
 * changes controls, and reads the result from the model's renderers, its voice source or its
 * characterData. The menu's playerCustomize decides which model is edited; the keeper's list, or
 * the models under its transform, decide which names are taken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/math/Random.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "platform/device/Haptics.h"
#include "src/characters/CardSlider.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/PlayerCustomize.h"
#include "src/characters/ToggleCard.h"
#include "src/game/MenuGame.h"
#include "src/ui/PanelQuest.h"
#include "src/ui/PanelScale.h"
#include "src/game/PlayerGame.h"
#include "src/voice/TextToVoice.h"
#include "tests/support/CountingHaptics.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestMeshes.h"
#include "engine/core/Transform.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::RectTransform;
using engine::SkinnedMeshRenderer;
using engine::Slider;
using engine::Transform;
using Scripts::Data::CharacterBodyObject;
using Scripts::Data::CharacterCustomizeAble;
using Scripts::Data::CharacterData;
using Scripts::Player::CharacterCreator;
using Scripts::Player::PlayerCustomize;
using Scripts::Player::PlayerGame;
using varnel::UI::CardSlider;

using testing_support::NamedMesh;

// The creator screen as a scene lays it out, over a small catalogue (3 skins, 3 hair styles, 2
// outfits) and two character models under the keeper: the one being edited (the menu switcher's
// current model) and a second one. Also the question panel, for the notices the creator shows.
class CharacterCreatorTest : public testing_support::EngineTest {
protected:
    // The order here matters: Model() reads the first outfit and hair style of the catalogue, and
    // the creator takes the cards, sliders and pickers made by the helpers below. The scope object
    // lives until the constructor returns, so the whole screen is built inside it.
    CharacterCreatorTest() : store(engine::SettingsStore::Open(dataDir()).ValueOr(nullptr)) {
        engine::SettingsStore::SetCurrent(store.get());
        platform::device::Haptics::SetCurrent(&haptics);
        engine::BuildScope scope;
        templates = GameObject::Create("Templates");
        // Prefabs and catalogue pieces hang below this inactive holder, which keeps the originals
        // out of the running scene while copies can be made from them.
        templates->SetActive(false);
        auto made = std::make_shared<CharacterCustomizeAble>();
        made->skinColors = {Color(0.9f, 0.7f, 0.6f), Color(0.6f, 0.4f, 0.3f), Color(0.3f, 0.2f, 0.15f)};
        for (const char* style : {"Short", "Long", "Bun"}) made->hairObjects.emplace_back(Piece(style, "Hair"));
        // The two outfits get different mask meshes, body0 and body1, so a test can tell which one
        // a model wears by comparing mesh pointers.
        for (int i = 0; i < 2; ++i) {
            CharacterBodyObject outfit;
            outfit.bodyMask = NamedMesh("body" + std::to_string(i), 34);
            outfit.top = Piece("Top" + std::to_string(i), "Cloth");
            made->bodyObjects.push_back(outfit);
        }
        // The catalogue is filled through a mutable pointer and then kept as a pointer to const,
        // so the models and the creator share one set of choices that tests cannot alter through
        // this member.
        catalogue = made;

        GameObject* game = GameObject::Create("Game");
        keeper = game->AddComponent<PlayerGame>();
        GameObject* players = GameObject::Create("Players", game->transform());
        // Both models are made as children of this transform. The name check falls back on them
        // while the keeper's list is still empty.
        keeper->playerTransform = players->transform();
        model = Model("Edited", players->transform());
        other = Model("Other", players->transform());

        menu = GameObject::Create("MenuGame")->AddComponent<Scripts::UI::MenuGame>();
        // Selects the model the creator edits. A test can assign the other model here later to
        // switch editing over to it.
        menu->playerCustomize = model;

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* sheet = GameObject::Create("characterCreator", canvas->transform())->AddComponent<RectTransform>();
        creator = sheet->gameObject()->AddComponent<CharacterCreator>();
        menu->characterCreator = creator;
        creator->rectUI = sheet;
        creator->customizeAble = catalogue;
        // Skin cards show a colour and carry no label, while hair and outfit cards carry a text
        // child for their number.
        creator->toggleCardColorPrefab = Card("ColorCard", false);
        creator->toggleCardIndexPrefab = Card("IndexCard", true);
        creator->skinColorSlider = Carousel("skinColorSlider", sheet);
        creator->hairTypeSlider = Carousel("hairTypeSlider", sheet);
        creator->outfitsSlider = Carousel("outfitsSlider", sheet);
        creator->hairColorPicker = Picker("hairColorPicker", sheet);
        creator->eyeColorPicker = Picker("eyeColorPicker", sheet);
        // Both colours differ from the white hair and black eye materials the models start with,
        // so applying them makes a visible change.
        creator->colorHair = Color(0.3f, 0.2f, 0.1f);
        creator->colorEye = Color(0.4f, 0.3f, 0.2f);
        // The array holds the addresses of the fixture's own pointers, so the loop fills the six
        // members themselves. They have to be filled before they are handed to the creator below,
        // or it would receive null pointers.
        Slider** sliders[] = {&eyeout, &eyein, &smile, &closeeye, &brownout, &brownin};
        for (Slider** s : sliders) *s = MakeSlider(sheet, 0, 100);
        // Pitch has its own range of 0.5 to 2.0 and starts at 0.5, unlike the face sliders, which
        // run from 0 to 100.
        pitch = MakeSlider(sheet, 0.5f, 2.0f);
        creator->eyeout = eyeout;
        creator->eyein = eyein;
        creator->smile = smile;
        creator->closeeye = closeeye;
        creator->brownout = brownout;
        creator->brownin = brownin;
        creator->audioPitch = pitch;
        creator->inputName = Field("inputName", sheet);
        creator->inputDescription = Field("inputDescription", sheet);
        // One channel of 2205 samples at 22050 per second gives a clip a tenth of a second long,
        // enough to be playing right after it is started.
        creator->testClip = engine::AudioClip::FromSamples("test", std::vector<float>(2205, 0.1f), 1, 22050).value();
        // Closing and creating are counted apart, because the tests check that a finished creation
        // raises the create event without the close event.
        creator->onCloseEvent.AddListener([this] { ++closes; });
        creator->onCreateCharacterEvent.AddListener([this] { ++creates; });

        BuildQuestion(canvas->transform());
    }
    // The base class tears down while the haptics and the store are still installed. Both are
    // members of this fixture, so the global pointers to them are cleared before the fixture is
    // destroyed and cannot reach into the next test.
    void TearDown() override {
        EngineTest::TearDown();
        platform::device::Haptics::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
    }

    // Makes one wearable part: a skinned renderer whose mesh carries the same name as the object.
    // The material is new on each call, so no two parts share a colour.
    GameObject* Piece(const std::string& name, const std::string& material) {
        GameObject* go = GameObject::Create(name, templates->transform());
        auto* renderer = go->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(NamedMesh(name));
        renderer->SetSharedMaterials({std::make_shared<Material>(material, Color::white)});
        return go;
    }

    // Builds a character wearing outfit 0 and hair style 0, so that choosing index 1 is a real
    // change. The catalogue must already be filled, since its first entries are read here without
    // a check.
    PlayerCustomize* Model(const char* name, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        auto* customize = go->AddComponent<PlayerCustomize>();
        auto* body = GameObject::Create("Body", go->transform())->AddComponent<SkinnedMeshRenderer>();
        // The same two material objects go to the body renderer and to the customize lists below.
        // A colour set through skinMaterials or eyeMaterials therefore shows on the body without a
        // further copy.
        auto skinMaterial = std::make_shared<Material>("Skin", Color::white);
        auto eyeMaterial = std::make_shared<Material>("Eye", Color::black);
        body->SetSharedMesh(catalogue->bodyObjects[0].bodyMask);
        body->SetSharedMaterials({skinMaterial, eyeMaterial});
        auto* hair = GameObject::Create("Hair", go->transform())->AddComponent<SkinnedMeshRenderer>();
        const auto* style = catalogue->hairObjects[0]->GetComponent<SkinnedMeshRenderer>();
        hair->SetSharedMesh(style->sharedMesh());
        // The hair takes its mesh from the catalogue but gets a material of its own, so colouring
        // one model's hair leaves the other model and the catalogue piece white.
        hair->SetSharedMaterials({std::make_shared<Material>("Hair", Color::white)});
        auto* piece = GameObject::Create("2", go->transform())->AddComponent<SkinnedMeshRenderer>();
        piece->SetSharedMesh(NamedMesh("starter"));
        customize->body = body;
        customize->hair = hair->gameObject();
        customize->outfitsItems = {piece->gameObject()};
        customize->skinMaterials = {skinMaterial};
        customize->eyeMaterials = {eyeMaterial};
        customize->voiceSource = GameObject::Create("Voice", go->transform())->AddComponent<engine::AudioSource>();
        customize->customizeAble = catalogue;
        customize->isActive = true;
        // Added last, when the component already has its voice source.
        Scripts::Voice::TextToVoice::AddTo(customize);
        return customize;
    }

    // Makes a card prefab under the inactive templates holder. The label is a child object, and
    // the tests find it by searching the card's children for a text.
    GameObject* Card(const char* name, bool numbered) {
        GameObject* card = GameObject::Create(name, templates->transform());
        card->AddComponent<RectTransform>()->SetSizeDelta({120, 120});
        card->AddComponent<engine::Image>();
        card->AddComponent<engine::Toggle>();
        card->AddComponent<varnel::UI::ToggleCard>();
        if (numbered) GameObject::Create("Label", card->transform())->AddComponent<engine::Text>();
        return card;
    }

    // Makes an empty carousel; the cards arrive when the creator sets itself up. The toggle group
    // sits on the content object that holds the cards, which is how one card at a time stays on.
    CardSlider* Carousel(const char* name, RectTransform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>();
        auto* slider = go->AddComponent<CardSlider>();
        GameObject* content = GameObject::Create("content", go->transform());
        content->AddComponent<RectTransform>();
        content->AddComponent<engine::ToggleGroup>();
        slider->content = content->transform();
        return slider;
    }

    // Makes a picker with a swatch for the chosen colour. The swatch is placed beside the picker
    // under the same parent, not inside it.
    engine::ColorPicker* Picker(const char* name, RectTransform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
        auto* picker = go->AddComponent<engine::ColorPicker>();
        auto* swatch = GameObject::Create("Result", parent)->AddComponent<engine::Image>();
        picker->resultSwatch = swatch;
        return picker;
    }

    // Sets both limits before the value, so the value is placed in the final range. The slider
    // starts at its lowest setting, for example 0 for a face slider.
    static Slider* MakeSlider(RectTransform* parent, float min, float max) {
        GameObject* go = GameObject::Create("Slider", parent);
        go->AddComponent<RectTransform>();
        auto* slider = go->AddComponent<Slider>();
        slider->SetMinValue(min);
        slider->SetMaxValue(max);
        slider->SetValue(min);
        return slider;
    }

    static engine::InputField* Field(const char* name, RectTransform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<RectTransform>();
        auto* field = go->AddComponent<engine::InputField>();
        field->textComponent = GameObject::Create("Text", go->transform())->AddComponent<engine::Text>();
        return field;
    }

    // Builds the notice panel as an outer holder with the PanelQuest component and an inner dialog
    // that carries the texts and buttons. The creator is given no pointer to it here; tests read
    // the notice through the quest member.
    void BuildQuestion(Transform* canvas) {
        GameObject* holder = GameObject::Create("PanelQuest", canvas);
        holder->AddComponent<RectTransform>();
        GameObject* dialog = GameObject::Create("panelQuest", holder->transform());
        auto* scale = dialog->AddComponent<Scripts::UI::PanelScale>();
        scale->rectUI = dialog->AddComponent<RectTransform>();
        quest = holder->AddComponent<Scripts::UI::PanelQuest>();
        quest->panelQuest = scale;
        quest->contentText = GameObject::Create("contentText", dialog->transform())->AddComponent<engine::Text>();
        quest->okText = GameObject::Create("okText", dialog->transform())->AddComponent<engine::Text>();
        quest->btnOk = GameObject::Create("btnOk", dialog->transform())->AddComponent<engine::Button>();
        quest->BtnCancel = GameObject::Create("BtnCancel", dialog->transform())->AddComponent<engine::Button>();
    }

    Transform* Content(CardSlider* slider) const { return slider->content.get(); }
    // Relies on the carousel keeping the selected card as the last child. With three cards and
    // card 0 selected the order is 2, 1, 0, so this returns "0". The carousel must already have
    // cards, or the child index would be -1.
    static std::string SelectedName(CardSlider* slider) {
        Transform* content = slider->content.get();
        return content->GetChild(content->childCount() - 1)->gameObject()->name;
    }
    // Looks a card up by name and not by position, because the sibling order changes with the
    // selection. The result of Find is used unchecked, so the index must belong to a card that
    // exists.
    static engine::Toggle* ToggleNamed(CardSlider* slider, int index) {
        return slider->content->Find(std::to_string(index))->gameObject()->GetComponent<engine::Toggle>();
    }
    static Color HairColourOf(PlayerCustomize* m) {
        return m->hair->GetComponent<SkinnedMeshRenderer>()->sharedMaterials()[0]->color;
    }

    // A record the creator's controls can show exactly.
    static CharacterData Mira() {
        CharacterData d;
        d.name = "Mira";
        d.description = "Paints the sea.";
        // The three indices lie inside the small catalogue and differ from the 0 that the models
        // start with, so a record that was not applied shows up as a mismatch.
        d.skinIndex = 2;
        d.hairIndex = 1;
        d.bodyIndex = 1;
        d.hairColorHex = "3366CC";
        d.eyeColorHex = "00AA00";
        // Both values lie inside their slider's range, and 40 and 1.25 are exact as floats, so
        // tests can compare them for equality after a round trip through the sliders.
        d.smile = 40;
        d.audioPitch = 1.25f;
        return d;
    }

    // The settings and haptics globals hold plain pointers to these two members, so both have to
    // outlive the running of a test.
    std::unique_ptr<engine::SettingsStore> store;
    testing_support::CountingHaptics haptics;
    // The plain pointers from here on refer to objects made through GameObject::Create and
    // AddComponent. The fixture does not delete them.
    GameObject* templates = nullptr;
    std::shared_ptr<const CharacterCustomizeAble> catalogue;
    PlayerGame* keeper = nullptr;
    PlayerCustomize* model = nullptr;
    PlayerCustomize* other = nullptr;
    Scripts::UI::MenuGame* menu = nullptr;
    Scripts::UI::PanelQuest* quest = nullptr;
    CharacterCreator* creator = nullptr;
    Slider* eyeout = nullptr;
    Slider* eyein = nullptr;
    Slider* smile = nullptr;
    Slider* closeeye = nullptr;
    Slider* brownout = nullptr;
    Slider* brownin = nullptr;
    Slider* pitch = nullptr;
    int closes = 0;
    int creates = 0;
};

// Sibling order is the reverse of card number, which leaves the selected card 0 last. Labels count
// from one while names count from zero.
TEST_F(CharacterCreatorTest, ThreeHairStylesGiveCardsLabelledOneToThreeNamedZeroToTwoWithTheFirstSelected) {
    Step();
    ASSERT_TRUE(creator->hadSetup);
    Transform* hair = Content(creator->hairTypeSlider.get());
    ASSERT_EQ(hair->childCount(), 3);
    for (int position = 0; position < 3; ++position) {
        GameObject* card = hair->GetChild(position)->gameObject();
        // Position 0 holds card 2 with the label "3", and position 2 holds card 0 with the label
        // "1", the one that is on.
        const int logical = 2 - position;
        EXPECT_EQ(card->name, std::to_string(logical));
        EXPECT_EQ(card->GetComponentInChildren<engine::Text>()->text, std::to_string(logical + 1));
        EXPECT_EQ(card->GetComponent<engine::Toggle>()->isOn(), logical == 0) << "card " << logical;
    }
    // Child 1 is card 1, the direct neighbour of the selected card, and its place is measured from
    // that card.
    EXPECT_NEAR(hair->GetChild(1)->localPosition().x, 160, 1e-3f) << "laid out around card 0";
    // The colour cards show the catalogue's skin colours.
    Transform* skins = Content(creator->skinColorSlider.get());
    ASSERT_EQ(skins->childCount(), 3);
    EXPECT_EQ(skins->Find("1")->gameObject()->GetComponent<engine::Image>()->color, catalogue->skinColors[1]);
    EXPECT_EQ(Content(creator->outfitsSlider.get())->childCount(), 2);

    // A second set-up (opening the screen again) builds nothing more.
    creator->Open(true);
    EXPECT_EQ(hair->childCount(), 3);
}

// Switching the toggle on goes through its listeners, which update the index, the card order and
// the model. No frame is stepped in between, and that is what the test means by at once.
TEST_F(CharacterCreatorTest, TheSecondOutfitCardIsWornAtOnceAndStoredAsBodyIndexOne) {
    Step();
    ToggleNamed(creator->outfitsSlider.get(), 1)->SetIsOn(true);
    EXPECT_EQ(creator->outfitIndex, 1);
    EXPECT_EQ(SelectedName(creator->outfitsSlider.get()), "1");
    EXPECT_EQ(model->body->sharedMesh(), catalogue->bodyObjects[1].bodyMask) << "applied to the model being edited";
    EXPECT_EQ(other->body->sharedMesh(), catalogue->bodyObjects[0].bodyMask);

    // A name is needed before creating, since an empty one makes CreateCharacter return without
    // storing anything.
    creator->inputName->SetText("Ola");
    creator->CreateCharacter();
    ASSERT_TRUE(model->characterData);
    EXPECT_EQ(model->characterData->bodyIndex, 1);
    EXPECT_EQ(model->characterData->name, "Ola");
}

// Unlike a card, a picked colour is not applied by the setter itself, so the test advances two
// frames of 0.02 seconds before looking at the model. The green channel of 0.5 becomes 127.5, is
// rounded to 128 and is written as 80.
TEST_F(CharacterCreatorTest, APickedHairColourIsAppliedAtTheNextFixedStepAndStoredAsHex) {
    Step();
    creator->hairColorPicker->SetColor(Color(1.0f, 0.5f, 0.0f));
    Step(2, 0.02f);
    EXPECT_EQ(engine::Color32(creator->colorHair), engine::Color32(255, 128, 0, 255));
    EXPECT_EQ(engine::Color32(HairColourOf(model)), engine::Color32(255, 128, 0, 255));
    EXPECT_EQ(engine::Color32(HairColourOf(other)), engine::Color32(Color::white));
    creator->inputName->SetText("Ola");
    creator->CreateCharacter();
    ASSERT_TRUE(model->characterData);
    EXPECT_EQ(model->characterData->hairColorHex, "FF8000");
}

TEST_F(CharacterCreatorTest, ColoursAreWrittenAsSixUpperCaseDigitsWithHalvesToEven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Color color;
        const char* hex;
    };
    // In the second case 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour, and 170
    // is AA; the alpha of 0.2 leaves no trace. In the third, -0.3 is clamped to 0, 1.7 to 255, and
    // a value that is not a number becomes 0.
    const Case cases[] = {
        {Color(1.0f, 0.5f, 0.0f), "FF8000"},
        {Color(2.5f / 255.0f, 3.5f / 255.0f, 170.0f / 255.0f, 0.2f), "0204AA"},
        {Color(-0.3f, 1.7f, nan), "00FF00"},
        {Color(0.0f, 0.0f, 0.0f, 0.0f), "000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterCreator::ColorToHex(c.color), c.hex) << c.color;
    // Dividing by 255 and multiplying back could land just beside 2.5 in float arithmetic. Then
    // the case would show ordinary rounding and say nothing about halves.
    ASSERT_EQ(2.5f / 255.0f * 255.0f, 2.5f) << "the half case above is a true half";
}

// Both records are loaded and listed before the first step, so the edited model's own name is
// among the saved names. The name check has to leave that model out, or saving without a rename
// would be refused.
TEST_F(CharacterCreatorTest, EditingACharacterChangesItsOwnRecordAndKeepingItsNameIsAllowed) {
    model->LoadCharacter(Mira());
    CharacterData ola = Mira();
    ola.name = "Ola";
    other->LoadCharacter(ola);
    keeper->listCharacter = {model, other};
    Step();
    // Fills the controls from a record: texts, cards, sliders and pickers. The checks that follow
    // read the controls back, before anything is saved.
    creator->LoadCharacterParemeter(Mira());
    EXPECT_EQ(creator->inputName->text(), "Mira");
    EXPECT_EQ(creator->inputDescription->text(), "Paints the sea.");
    EXPECT_EQ(SelectedName(creator->skinColorSlider.get()), "2");
    EXPECT_EQ(SelectedName(creator->hairTypeSlider.get()), "1");
    EXPECT_EQ(creator->skinIndex, 2);
    EXPECT_EQ(smile->value(), 40.0f);
    EXPECT_EQ(pitch->value(), 1.25f);
    EXPECT_EQ(engine::Color32(creator->hairColorPicker->color()), engine::Color32(0x33, 0x66, 0xCC, 255));

    smile->SetValue(75);
    // Keeps the address of the record so that the test can tell editing in place from replacing it
    // with a new object.
    const Scripts::Data::CharacterData* before = model->characterData.get();
    creator->CreateCharacter();
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(model->characterData.get(), before) << "the record object itself is edited";
    EXPECT_FALSE(creator->gameObject()->activeSelf());
    ASSERT_TRUE(model->characterData);
    const CharacterData& edited = *model->characterData;
    EXPECT_EQ(edited.name, "Mira");
    EXPECT_EQ(edited.smile, 75.0f);
    EXPECT_EQ(edited.skinIndex, 2);
    EXPECT_EQ(edited.hairIndex, 1);
    EXPECT_EQ(edited.bodyIndex, 1);
    EXPECT_EQ(edited.hairColorHex, "3366CC");
    EXPECT_EQ(edited.eyeColorHex, "00AA00");
    EXPECT_EQ(edited.audioPitch, 1.25f);
    EXPECT_EQ(other->characterData->name, "Ola") << "the other character is untouched";

    // Collects the listed characters into the user data. The first entry is the edited model, so
    // the new smile of 75 must have reached what would be saved.
    keeper->UpdateData();
    ASSERT_TRUE(keeper->userData && keeper->userData->characters);
    EXPECT_EQ(keeper->userData->characters->size(), 2u) << "no new character was made";
    EXPECT_EQ((*keeper->userData->characters)[0]->smile, 75.0f);
}

// The smile is moved to 90 before the refused attempt. The record still holds 40 afterwards, which
// shows that slider moves reach the model's look first and the record only when a creation is
// accepted.
TEST_F(CharacterCreatorTest, TakingAnotherCharactersNameIsRefusedWithANoticeAndChangesNothing) {
    CharacterData ola = Mira();
    ola.name = "Ola";
    other->LoadCharacter(ola);
    model->LoadCharacter(Mira());
    keeper->listCharacter = {model, other};
    Step();
    creator->LoadCharacterParemeter(Mira());
    smile->SetValue(90);
    creator->inputName->SetText("Ola");
    creator->CreateCharacter();
    EXPECT_EQ(creates, 0);
    EXPECT_TRUE(creator->gameObject()->activeSelf()) << "the screen stays open to choose another name";
    EXPECT_EQ(model->characterData->name, "Mira");
    EXPECT_EQ(model->characterData->smile, 40.0f);
    EXPECT_TRUE(quest->IsAsking());
    EXPECT_EQ(quest->contentText->text, "Another character already has this name.");
    EXPECT_EQ(quest->okText->text, "OK");
    // The notice offers nothing to decide, so its cancel button is hidden and OK is left alone.
    EXPECT_FALSE(quest->BtnCancel->gameObject()->activeSelf());

    // Names differ by any character, also by case.
    creator->inputName->SetText("ola");
    creator->CreateCharacter();
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(model->characterData->name, "ola");
}

// With an empty list the taken names come from the models under the keeper's transform. The same
// name is tried twice: it is refused while the other model is active and accepted once that model
// is switched off.
TEST_F(CharacterCreatorTest, BeforeTheFirstSaveTheModelsUnderTheKeeperAreTheOtherCharacters) {
    CharacterData ola = Mira();
    ola.name = "Ola";
    other->LoadCharacter(ola);
    Step();
    // Guards the premise of the test; with a filled list the fallback would not be reached.
    ASSERT_TRUE(keeper->listCharacter.empty());
    creator->inputName->SetText("Ola");
    creator->CreateCharacter();
    EXPECT_EQ(creates, 0);
    other->gameObject()->SetActive(false);
    creator->CreateCharacter();
    EXPECT_EQ(creates, 1) << "a model the save would not take is no other character";
}

TEST_F(CharacterCreatorTest, AnEmptyNameDoesNothing) {
    Step();
    creator->inputName->SetText("");
    creator->CreateCharacter();
    EXPECT_EQ(creates, 0);
    ASSERT_TRUE(model->characterData) << "the default record the model installed when it started";
    // The name is optional, so this checks that it is absent, which is not the same as holding an
    // empty text.
    EXPECT_FALSE(model->characterData->name);
    EXPECT_TRUE(creator->gameObject()->activeSelf());
}

// Follows one close to its end, then interrupts a second by opening again and a third by creating
// a character. The counter must stay at 1 through both interruptions.
TEST_F(CharacterCreatorTest, ClosingRaisesTheCloseEventAfterHalfASecondAndCreatingOnlyTheCreateEvent) {
    Step();
    creator->Open(true);
    StepSeconds(0.5f);
    EXPECT_EQ(creator->rectUI->sizeDelta(), CharacterCreator::kOpenSize);
    creator->Open(false);
    StepSeconds(0.4f);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(creator->gameObject()->activeSelf());
    // Together with the 0.4 seconds before, this makes 0.55, just past the half second a close
    // takes.
    StepSeconds(0.15f);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(creator->gameObject()->activeSelf());

    // Opening again during a close stops it: its close event never comes.
    creator->Open(true);
    StepSeconds(0.6f);
    creator->Open(false);
    StepSeconds(0.2f);
    creator->Open(true);
    StepSeconds(1.0f);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(creator->gameObject()->activeSelf());

    creator->inputName->SetText("Ola");
    creator->Open(false);
    StepSeconds(0.1f);
    // Called 0.1 seconds into a close. Creating has to stop that close as well as hide the screen,
    // or the waiting close event would still arrive during the second that follows.
    creator->CreateCharacter();
    EXPECT_FALSE(creator->gameObject()->activeSelf()) << "hidden at once";
    StepSeconds(1.0f);
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(closes, 1) << "the close that was running never completes";
}

TEST_F(CharacterCreatorTest, RandomDesignsAreBrightAndFullySaturatedAndApplyEveryChoice) {
    Step();
    // A fixed seed makes the thousand designs the same on each run, so a failure can be repeated
    // by its design number.
    engine::Random::InitState(19);
    int skinsSeen = 0;
    std::vector<bool> seen(3, false);
    for (int i = 0; i < 1000; ++i) {
        creator->SetRandom();
        for (const Color& c : {creator->colorHair, creator->colorEye}) {
            float h = 0, s = 0, v = 0;
            Color::RGBToHSV(c, h, s, v);
            // The colour is converted back from RGB to hue, saturation and value, which loses a
            // little precision; the small tolerances absorb that.
            ASSERT_GE(v, 0.5f - 1e-6f) << "design " << i;
            ASSERT_GE(s, 1.0f - 1e-5f) << "design " << i;
            ASSERT_EQ(c.a, 1.0f);
        }
        for (Slider* slider : {eyeout, eyein, smile, closeeye, brownout, brownin, pitch}) {
            ASSERT_GE(slider->value(), slider->minValue());
            ASSERT_LE(slider->value(), slider->maxValue());
        }
        // The stored index and the card shown as selected are set along the same path and must
        // agree after each draw.
        ASSERT_EQ(std::to_string(creator->skinIndex), SelectedName(creator->skinColorSlider.get()));
        ASSERT_EQ(std::to_string(creator->hairIndex), SelectedName(creator->hairTypeSlider.get()));
        ASSERT_EQ(std::to_string(creator->outfitIndex), SelectedName(creator->outfitsSlider.get()));
        // Counts a skin at its first appearance. The seen list has three places, one for each skin
        // in the catalogue.
        if (!seen[creator->skinIndex]) ++skinsSeen;
        seen[creator->skinIndex] = true;
    }
    EXPECT_EQ(skinsSeen, 3);
    // After the loop the model is compared with the last design drawn, covering one colour, one
    // face shape and the voice.
    EXPECT_EQ(engine::Color32(HairColourOf(model)), engine::Color32(creator->colorHair));
    EXPECT_EQ(model->body->GetBlendShapeWeight(PlayerCustomize::kSmileShape), smile->value());
    EXPECT_EQ(model->voiceSource->pitch, pitch->value());
    // The pickers show the drawn colours, so the next fixed step finds nothing new.
    const Color drawn = creator->colorHair;
    // If a picker gave back a slightly different colour than it was given, the fixed step would
    // overwrite the drawn one, so the comparison is exact.
    Step(2, 0.02f);
    EXPECT_EQ(creator->colorHair, drawn);
}

TEST_F(CharacterCreatorTest, SlidersDriveWhicheverModelIsBeingEditedNow) {
    Step();
    smile->SetValue(30);
    EXPECT_EQ(model->body->GetBlendShapeWeight(PlayerCustomize::kSmileShape), 30.0f);
    // Switches the edited model without telling the creator. The slider moves that follow must
    // reach the new model, so the creator has to look it up at each change and not remember it
    // from set-up.
    menu->playerCustomize = other;
    smile->SetValue(60);
    brownin->SetValue(20);
    pitch->SetValue(1.5f);
    EXPECT_EQ(other->body->GetBlendShapeWeight(PlayerCustomize::kSmileShape), 60.0f);
    EXPECT_EQ(other->body->GetBlendShapeWeight(PlayerCustomize::kBrowInShape), 20.0f);
    EXPECT_EQ(other->voiceSource->pitch, 1.5f);
    // The first model keeps the 30 it was given before the switch.
    EXPECT_EQ(model->body->GetBlendShapeWeight(PlayerCustomize::kSmileShape), 30.0f);
    ToggleNamed(creator->skinColorSlider.get(), 2)->SetIsOn(true);
    EXPECT_EQ(other->skinMaterials[0]->color, catalogue->skinColors[2]);
}

// Playback is checked straight after the call, with no frame in between, and the other model's
// source must stay silent.
TEST_F(CharacterCreatorTest, TheVoiceTestPlaysTheClipOnTheModelBeingEdited) {
    Step();
    creator->TestVoice();
    EXPECT_EQ(model->voiceSource->clip, creator->testClip);
    EXPECT_TRUE(model->voiceSource->isPlaying());
    EXPECT_FALSE(other->voiceSource->isPlaying());
}

TEST_F(CharacterCreatorTest, AStoredColourThatDoesNotParseShowsWhiteAndResetEmptiesTheFields) {
    Step();
    CharacterData broken = Mira();
    // G is no hexadecimal digit, so this text cannot be read as a colour, and the eye colour below
    // is missing altogether. Both cases fall back to white.
    broken.hairColorHex = "GG0000";
    broken.eyeColorHex = std::nullopt;
    creator->LoadCharacterParemeter(broken);
    EXPECT_EQ(creator->colorHair, Color::white);
    EXPECT_EQ(engine::Color32(creator->hairColorPicker->color()), engine::Color32(Color::white));
    EXPECT_EQ(engine::Color32(creator->eyeColorPicker->color()), engine::Color32(Color::white));
    creator->ResetCharacterInfo();
    EXPECT_EQ(creator->inputName->text(), "");
    EXPECT_EQ(creator->inputDescription->text(), "");
    // A carousel keeps its card when the record names a card that does not exist.
    broken.skinIndex = 7;
    // The catalogue has cards 0 to 2, so index 7 matches none. The carousel stays on card 2, which
    // the earlier load selected.
    creator->LoadCharacterParemeter(broken);
    EXPECT_EQ(SelectedName(creator->skinColorSlider.get()), "2");
}

TEST_F(CharacterCreatorTest, TurningAllTogglesOffTellsNoListener) {
    Step();
    int changes = 0;
    // Listeners are added after set-up, so the count starts with the calls below and leaves out
    // the selection of the first card.
    for (engine::Toggle* t : Content(creator->hairTypeSlider.get())->GetComponentsInChildren<engine::Toggle>())
        t->onValueChanged.AddListener([&](bool) { ++changes; });
    ToggleNamed(creator->hairTypeSlider.get(), 2)->SetIsOnWithoutNotify(false);
    CharacterCreator::SetAllToggleOff(Content(creator->hairTypeSlider.get()));
    int on = 0;
    for (engine::Toggle* t : Content(creator->hairTypeSlider.get())->GetComponentsInChildren<engine::Toggle>())
        on += t->isOn() ? 1 : 0;
    // The cards' group lets no player turn the last card off; outside a group all go off.
    EXPECT_LE(on, 1);
    EXPECT_EQ(changes, 0);
    // This toggle is a child of the content but joins no group, so the same call reaches it and
    // can turn it off fully, again without notifying.
    engine::Toggle* loose = GameObject::Create("Loose", Content(creator->hairTypeSlider.get()))->AddComponent<engine::Toggle>();
    loose->SetIsOnWithoutNotify(true);
    loose->onValueChanged.AddListener([&](bool) { ++changes; });
    CharacterCreator::SetAllToggleOff(Content(creator->hairTypeSlider.get()));
    EXPECT_FALSE(loose->isOn());
    EXPECT_EQ(changes, 0);
}

}  // namespace
