/*
 * Checks how a character model takes on the look and voice stored in a record. SetUp builds a
 * template and a catalogue, Spawn copies the template into the live scene, and the tests apply
 * records or single parts to the copies and inspect the meshes, materials and worn pieces.
 * Materials are shared pointers that a copy has in common with its template until it is
 * recoloured, so many checks compare identity as well as colour. Record indices pick from the
 * catalogue, and the catalogue's own objects must come through unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/characters/PlayerCustomize.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestMeshes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Ref;
using engine::SkinnedMeshRenderer;
using Scripts::Data::CharacterBodyObject;
using Scripts::Data::CharacterCustomizeAble;
using Scripts::Data::CharacterData;
using Scripts::Player::PlayerCustomize;

using testing_support::NamedMesh;

// A small character template and catalogue laid out the way scene 1 lays out the real ones: an
// inactive template root with the model (skeleton, body, hair, one worn piece) and the catalogue's
// hair styles and outfit pieces, and copies of the model made into the live scene.
class PlayerCustomizeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        templates = GameObject::Create("Templates");
        // Keeps the template and the catalogue pieces out of the running scene; only copies made
        // outside this root take part in frames.
        templates->SetActive(false);
        GameObject* model = GameObject::Create("Character", templates->transform());
        auto* customize = model->AddComponent<PlayerCustomize>();
        GameObject* bone = GameObject::Create("Bone", GameObject::Create("Armature", model->transform())->transform());
        // Must be filled before the first call to Bound, which reads element 0.
        bones = {bone->transform()};

        skin = std::make_shared<Material>("Skin", Color::white);
        eye = std::make_shared<Material>("Eye", Color::black);
        auto* body = Bound(model, "Body");
        body->SetSharedMesh(NamedMesh("body0", 34));
        // The mouth is listed in neither skinMaterials nor eyeMaterials, so it serves as the slot
        // that recolouring has to leave alone.
        body->SetSharedMaterials({skin, eye, std::make_shared<Material>("Mouth")});

        // The two styles differ in mesh but use the same material name. The model starts out
        // wearing style A.
        hairA = HairStyle("StyleA", "Hair");
        hairB = HairStyle("StyleB", "Hair");
        auto* hair = Bound(model, "Hair");
        const auto* styleA = hairA->GetComponent<SkinnedMeshRenderer>();
        hair->SetSharedMesh(styleA->sharedMesh());
        hair->SetSharedMaterials(styleA->sharedMaterials());

        // Named after its sibling position: the armature, the body and the hair take 0 to 2, so
        // the first piece is 3.
        auto* firstPiece = Bound(model, "3");
        firstPiece->SetSharedMesh(NamedMesh("starter"));

        auto* voice = GameObject::Create("Voice", bone->transform())->AddComponent<engine::AudioSource>();

        // These references point inside the model, and a copy's references have to point at the
        // copy's own parts.
        customize->body = body;
        customize->hair = hair->gameObject();
        customize->outfitsItems = {firstPiece->gameObject()};
        // The very objects that sit in the body's slots, so tests can tell by pointer whether a
        // character still uses the template's material.
        customize->skinMaterials = {skin};
        customize->eyeMaterials = {eye};
        customize->voiceSource = voice;
        customize->headPos = bone->transform();

        auto made = std::make_shared<CharacterCustomizeAble>();
        made->skinColors = {Color(0.9f, 0.7f, 0.6f), Color(0.4f, 0.25f, 0.2f)};
        made->hairObjects = {hairA, hairB};
        // Together the four outfits cover a full set, a missing top with no item list, an item
        // list that is present but empty, and a top on its own.
        made->bodyObjects = {
            Outfit("body1", "T", "U", std::vector<std::string>{"I1", "I2"}),
            Outfit("body2", nullptr, "U2", std::nullopt),
            Outfit("body3", "T3", "U3", std::vector<std::string>{}),
            Outfit("body4", "T4", nullptr, std::nullopt),
        };
        catalogue = made;
        customize->customizeAble = catalogue;
        characterTemplate = model;
    }

    // Creates a renderer bound to the template's skeleton. Mesh and materials are left to the
    // caller.
    SkinnedMeshRenderer* Bound(GameObject* model, const char* name) {
        auto* renderer = GameObject::Create(name, model->transform())->AddComponent<SkinnedMeshRenderer>();
        renderer->bones = bones;
        renderer->rootBone = bones[0];
        return renderer;
    }

    // Builds a catalogue object with a mesh and one material but no bones. A worn piece can
    // therefore get its skeleton only from the character that puts it on.
    GameObject* Template(const std::string& name, const std::string& material) {
        GameObject* go = GameObject::Create(name, templates->transform());
        auto* renderer = go->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(NamedMesh(name));
        renderer->SetSharedMaterials({std::make_shared<Material>(material, Color::white)});
        return go;
    }
    GameObject* HairStyle(const std::string& name, const std::string& material) { return Template(name, material); }

    // A null name leaves that part empty. For the items, nullopt leaves the list absent while an
    // empty vector makes a list with nothing in it, and dressing has to cope with both.
    CharacterBodyObject Outfit(const char* mesh, const char* top, const char* under,
                               std::optional<std::vector<std::string>> items) {
        CharacterBodyObject o;
        o.bodyMask = NamedMesh(mesh, 34);
        // The material is called Cloth plus the mesh name, so a test can check that a worn piece
        // brought its own material along.
        if (top) o.top = Template(top, std::string("Cloth") + top);
        if (under) o.under = Template(under, std::string("Cloth") + under);
        if (items) {
            o.items.emplace();
            for (const auto& name : *items) o.items->emplace_back(Template(name, "Cloth" + name));
        }
        return o;
    }

    // The copy gets no parent, so it lies outside the inactive root and its start-up runs with the
    // next stepped frame.
    PlayerCustomize* Spawn() {
        return engine::Instantiate(characterTemplate)->GetComponent<PlayerCustomize>();
    }

    // The arguments are catalogue indices, and the rest is fixed. Tests that look for warnings
    // search for the name Mia, and the face weights keep their defaults unless a test sets them.
    static CharacterData Record(int skin, int hair, int body) {
        CharacterData d;
        d.name = "Mia";
        d.skinIndex = skin;
        d.hairIndex = hair;
        d.bodyIndex = body;
        d.hairColorHex = "FFCC00";
        d.eyeColorHex = "00AA00";
        d.audioPitch = 1.25f;
        return d;
    }

    static SkinnedMeshRenderer* HairOf(PlayerCustomize* c) { return c->hair->GetComponent<SkinnedMeshRenderer>(); }
    // Pieces are told apart by mesh, because their object names are only sibling numbers. The
    // piece must still exist.
    static std::string MeshOf(const Ref<GameObject>& piece) {
        return piece->GetComponent<SkinnedMeshRenderer>()->sharedMesh()->name;
    }

    GameObject* templates = nullptr;
    GameObject* characterTemplate = nullptr;
    std::vector<Ref<engine::Transform>> bones;
    std::shared_ptr<Material> skin, eye;
    GameObject* hairA = nullptr;
    GameObject* hairB = nullptr;
    std::shared_ptr<const CharacterCustomizeAble> catalogue;
};

TEST(GetColorHTMLTest, ParsesStoredColoursAndFallsBackToOpaqueWhite) {
    struct Case {
        std::optional<std::string> text;
        Color expected;
    };
    // Three, four, six and eight hex digits are accepted, in either case. In the short forms each
    // digit counts twice: the last 8 of F008 becomes 88 hex, which is 136 of 255. A wrong length,
    // a leading hash, a colour name or a trailing space makes the whole text invalid, and it falls
    // back to white.
    const Case cases[] = {
        {"FF0000", Color::red},
        {"", Color::white},
        {std::nullopt, Color::white},
        {"GG0000", Color::white},
        {"FF000080", Color(1, 0, 0, 128 / 255.0f)},
        {"ff8000", Color(1, 128 / 255.0f, 0)},
        {"F00", Color::red},
        {"F008", Color(1, 0, 0, 0x88 / 255.0f)},
        {"12345", Color::white},
        {"#FF0000", Color::white},
        {"red", Color::white},
        {"FF0000 ", Color::white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerCustomize::GetColorHTML(c.text), c.expected) << (c.text ? "\"" + *c.text + "\"" : "absent");
    }
}

TEST_F(PlayerCustomizeTest, AHairStyleChangeKeepsTheColourAndTheRecordThenSetsItsOwn) {
    PlayerCustomize* c = Spawn();
    // Set before the style changes, so the blue found afterwards must have been carried over to
    // the new style's material.
    c->LoadHairColor(Color::blue);
    c->LoadHair(hairB);
    SkinnedMeshRenderer* hair = HairOf(c);
    EXPECT_EQ(hair->sharedMesh(), hairB->GetComponent<SkinnedMeshRenderer>()->sharedMesh());
    ASSERT_EQ(hair->sharedMaterials().size(), 1u);
    EXPECT_EQ(hair->sharedMaterial()->color, Color::blue);
    // The style's own material is the catalogue's: the blue lives on the character's copy.
    EXPECT_NE(hair->sharedMaterial(), hairB->GetComponent<SkinnedMeshRenderer>()->sharedMaterial());
    EXPECT_EQ(hairB->GetComponent<SkinnedMeshRenderer>()->sharedMaterial()->color, Color::white);

    c->LoadCharacter(Record(0, 0, 0));
    EXPECT_EQ(HairOf(c)->sharedMesh(), hairA->GetComponent<SkinnedMeshRenderer>()->sharedMesh());
    EXPECT_EQ(HairOf(c)->sharedMaterial()->color, PlayerCustomize::GetColorHTML("FFCC00"));
    EXPECT_EQ(hairA->GetComponent<SkinnedMeshRenderer>()->sharedMaterial()->color, Color::white);
}

TEST_F(PlayerCustomizeTest, CharactersOfOneTemplateNeverShareTheirColours) {
    PlayerCustomize* a = Spawn();
    PlayerCustomize* b = Spawn();
    a->LoadCharacter(Record(0, 0, 0));
    b->LoadCharacter(Record(1, 0, 0));

    // These are copies of the slot lists, but the materials behind the pointers are the live ones.
    // That is why slotsA can still be read at the end, after the other character has changed
    // colour.
    const auto slotsA = a->body->sharedMaterials(), slotsB = b->body->sharedMaterials();
    EXPECT_EQ(slotsA[0]->color, catalogue->skinColors[0]);
    EXPECT_EQ(slotsB[0]->color, catalogue->skinColors[1]);
    EXPECT_NE(slotsA[0], slotsB[0]);
    EXPECT_EQ(slotsA[1]->color, PlayerCustomize::GetColorHTML("00AA00"));
    // Both records hold the same eye colour, so only the pointers can show that the eyes are not
    // shared.
    EXPECT_NE(slotsA[1], slotsB[1]);
    EXPECT_EQ(slotsA[2], slotsB[2]);  // the mouth is nobody's to recolour

    // The template keeps its shared materials and their colours.
    const auto* templateBody = characterTemplate->GetComponent<PlayerCustomize>()->body.get();
    EXPECT_EQ(templateBody->sharedMaterials()[0], skin);
    EXPECT_EQ(skin->color, Color::white);
    EXPECT_EQ(eye->color, Color::black);

    b->LoadSkinColor(Color::green);
    EXPECT_EQ(slotsA[0]->color, catalogue->skinColors[0]);
}

TEST_F(PlayerCustomizeTest, AnOutfitReplacesEveryWornPieceInOrder) {
    PlayerCustomize* c = Spawn();
    // A Ref turns false once its object is destroyed, which is how the test sees the old piece go.
    const Ref<GameObject> starter = c->outfitsItems[0];
    c->LoadBody(catalogue->bodyObjects[0]);

    ASSERT_EQ(c->outfitsItems.size(), 4u);
    EXPECT_FALSE(starter);
    // The template's own piece is untouched: the copy's list pointed at the copy's pieces.
    EXPECT_TRUE(characterTemplate->GetComponent<PlayerCustomize>()->outfitsItems[0]);
    EXPECT_NE(characterTemplate->transform()->Find("3"), nullptr);
    // The order is top, under, then the items as the catalogue lists them.
    const std::vector<std::string> meshes = {MeshOf(c->outfitsItems[0]), MeshOf(c->outfitsItems[1]),
                                             MeshOf(c->outfitsItems[2]), MeshOf(c->outfitsItems[3])};
    EXPECT_EQ(meshes, (std::vector<std::string>{"T", "U", "I1", "I2"}));
    EXPECT_EQ(c->body->sharedMesh(), catalogue->bodyObjects[0].bodyMask);

    // Pieces are the body's last siblings, bound to this character's skeleton, and named by the
    // sibling position each took when it was put on.
    engine::Transform* model = c->body->transform()->parent();
    ASSERT_EQ(model->childCount(), 3 + 4);  // armature, body, hair and the pieces
    const std::vector<std::string> names = {c->outfitsItems[0]->name, c->outfitsItems[1]->name,
                                            c->outfitsItems[2]->name, c->outfitsItems[3]->name};
    // The names start at 4 although the pieces end up at positions 3 to 6. One old piece still
    // holds position 3 while the new ones are added at 4 to 7, and they move down by one when it
    // goes.
    EXPECT_EQ(names, (std::vector<std::string>{"4", "5", "6", "7"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model->GetChild(3 + i)->gameObject(), c->outfitsItems[static_cast<std::size_t>(i)].get());
        const auto* renderer = c->outfitsItems[static_cast<std::size_t>(i)]->GetComponent<SkinnedMeshRenderer>();
        ASSERT_EQ(renderer->bones.size(), 1u);
        // The bone has to be the one in this copy's own skeleton; the template's bone would leave
        // the clothes behind when the character moves.
        EXPECT_EQ(renderer->bones[0].get(), model->Find("Armature/Bone"));
        EXPECT_EQ(renderer->sharedMaterial()->name, "Cloth" + meshes[static_cast<std::size_t>(i)]);
    }

    // Wearing the same outfit again gives the same pieces under the same names.
    const Ref<GameObject> oldTop = c->outfitsItems[0];
    // The same outfit is put on anew and not skipped, so the old top is destroyed. The first name
    // is 4 again, which means that all but one of the four old pieces are gone before the first
    // new one is added; otherwise it would be 7.
    c->LoadBody(catalogue->bodyObjects[0]);
    EXPECT_FALSE(oldTop);
    ASSERT_EQ(c->outfitsItems.size(), 4u);
    EXPECT_EQ(c->outfitsItems[0]->name, "4");
    EXPECT_EQ(model->childCount(), 7);
}

TEST_F(PlayerCustomizeTest, MissingTopAndAbsentOrEmptyItemsAreSkipped) {
    struct Case {
        int outfit;
        std::vector<std::string> pieces;
    };
    // One character wears these in turn, so each row also shows that the pieces of the row before
    // are gone. Outfit 1 leaves 3 + 1 = 4 children and the full outfit 3 + 4 = 7.
    const Case cases[] = {{1, {"U2"}}, {2, {"T3", "U3"}}, {3, {"T4"}}, {0, {"T", "U", "I1", "I2"}}};
    PlayerCustomize* c = Spawn();
    for (const Case& k : cases) {
        c->LoadBody(catalogue->bodyObjects[static_cast<std::size_t>(k.outfit)]);
        std::vector<std::string> worn;
        for (const auto& piece : c->outfitsItems) worn.push_back(MeshOf(piece));
        EXPECT_EQ(worn, k.pieces) << "outfit " << k.outfit;
        EXPECT_EQ(c->body->transform()->parent()->childCount(), 3 + static_cast<int>(k.pieces.size()));
    }
}

TEST_F(PlayerCustomizeTest, AModelWearingNothingDressesThroughItsBodyBinding) {
    PlayerCustomize* c = Spawn();
    // The object and its list entry both go, so the model has no worn piece left from which to
    // take a skeleton binding.
    engine::Destroy(c->outfitsItems[0].get());
    c->outfitsItems.clear();
    c->LoadBody(catalogue->bodyObjects[2]);
    ASSERT_EQ(c->outfitsItems.size(), 2u);
    EXPECT_EQ(MeshOf(c->outfitsItems[0]), "T3");
    EXPECT_EQ(c->outfitsItems[0]->GetComponent<SkinnedMeshRenderer>()->bones[0].get(),
              c->body->transform()->parent()->Find("Armature/Bone"));
    // The body stands in as the source of the binding here, and it must survive where an old piece
    // would be removed.
    EXPECT_TRUE(c->body);
    EXPECT_EQ(c->body->sharedMesh(), catalogue->bodyObjects[2].bodyMask);
}

TEST_F(PlayerCustomizeTest, RoomIndexIsTheRoomsSiblingPosition) {
    PlayerCustomize* c = Spawn();
    // Without a room the index is -1.
    EXPECT_EQ(c->roomIndex(), -1);
    GameObject* rooms = GameObject::Create("Rooms");
    GameObject* first = GameObject::Create("A", rooms->transform());
    GameObject* second = GameObject::Create("B", rooms->transform());
    GameObject::Create("C", rooms->transform());
    c->roomObject = second;
    EXPECT_EQ(c->roomIndex(), 1);
    engine::Destroy(first);
    // Removing A moves B from position 1 to 0, and the answer follows at once, so the index is
    // worked out when asked for and not remembered.
    EXPECT_EQ(c->roomIndex(), 0);
    engine::Destroy(second);
    // A destroyed room counts as no room.
    EXPECT_EQ(c->roomIndex(), -1);
}

TEST_F(PlayerCustomizeTest, ApplyingARecordTwiceMakesNoFurtherBodyCopies) {
    PlayerCustomize* c = Spawn();
    c->LoadCharacter(Record(1, 1, 0));
    // Comparing these lists compares pointers, so equality after the second load means that the
    // same materials are still in place, not new ones of equal colour.
    const auto slots = c->body->sharedMaterials();
    const auto skins = c->skinMaterials;
    const auto hairColor = HairOf(c)->sharedMaterial()->color;
    c->LoadCharacter(Record(1, 1, 0));
    EXPECT_EQ(c->body->sharedMaterials(), slots);
    EXPECT_EQ(c->skinMaterials, skins);
    EXPECT_EQ(slots[0]->color, catalogue->skinColors[1]);
    EXPECT_EQ(HairOf(c)->sharedMaterial()->color, hairColor);
    // Four pieces and not eight: the second load replaces the outfit instead of adding to it.
    EXPECT_EQ(c->outfitsItems.size(), 4u);
}

TEST_F(PlayerCustomizeTest, TheRecordDrivesFaceWeightsAndPitchOnTheNewBody) {
    PlayerCustomize* c = Spawn();
    CharacterData d = Record(0, 0, 1);
    d.eyeout = 10;
    d.eyein = 20;
    d.smile = 30;
    d.closeeye = 40;
    d.brownout = 50;
    d.brownin = 60;
    c->LoadCharacter(d);
    SkinnedMeshRenderer* body = c->body.get();
    EXPECT_EQ(body->sharedMesh(), catalogue->bodyObjects[1].bodyMask);
    // Pairs of blend shape index and weight, in the order in which the fields are set above. They
    // are read after the mesh has changed to that of outfit 1, so the weights have to hold on the
    // new body.
    const std::pair<int, float> expected[] = {{5, 10}, {9, 20}, {19, 30}, {24, 40}, {8, 50}, {33, 60}};
    for (auto [index, weight] : expected) EXPECT_EQ(body->GetBlendShapeWeight(index), weight) << index;
    // None of the six fields drives shape 0, so it stays at rest.
    EXPECT_EQ(body->GetBlendShapeWeight(0), 0.0f);
    EXPECT_EQ(c->voiceSource->pitch, 1.25f);
    ASSERT_TRUE(c->characterData);
    EXPECT_EQ(*c->characterData, d);
}

TEST_F(PlayerCustomizeTest, IndicesOutsideTheCatalogueLeaveTheirPartAndApplyTheRest) {
    PlayerCustomize* c = Spawn();
    // Gives the character a look other than the template's, so the later checks can tell a part
    // that was kept from one that was reset.
    c->LoadCharacter(Record(1, 1, 2));
    const Color skinBefore = c->body->sharedMaterial()->color;
    const auto hairMesh = HairOf(c)->sharedMesh();
    const auto bodyMesh = c->body->sharedMesh();
    log().Clear();

    // There are two skin colours, two hair styles and four outfits, so 7 and 99 lie past the end
    // and -1 before the start. Each of the three gives one warning.
    CharacterData d = Record(7, -1, 99);
    d.eyeColorHex = "0000FF";
    d.smile = 80;
    d.audioPitch = 0.8f;
    c->LoadCharacter(d);
    EXPECT_EQ(log().Warnings(), 3);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Mia.*skin index 7"));
    EXPECT_EQ(c->body->sharedMaterial()->color, skinBefore);
    EXPECT_EQ(HairOf(c)->sharedMesh(), hairMesh);
    EXPECT_EQ(c->body->sharedMesh(), bodyMesh);
    EXPECT_EQ(c->outfitsItems.size(), 2u);
    // The remaining fields still apply: eye colour, hair colour, smile and pitch do not depend on
    // the rejected indices.
    EXPECT_EQ(c->body->sharedMaterials()[1]->color, Color::blue);
    EXPECT_EQ(HairOf(c)->sharedMaterial()->color, PlayerCustomize::GetColorHTML("FFCC00"));
    EXPECT_EQ(c->body->GetBlendShapeWeight(PlayerCustomize::kSmileShape), 80.0f);
    EXPECT_EQ(c->voiceSource->pitch, 0.8f);
}

TEST_F(PlayerCustomizeTest, APitchThatIsNotAPositiveNumberSpeaksAtOneAndTheRecordKeepsIt) {
    struct PitchCase {
        float stored;
        float played;
        int warnings;
    };
    // The last row is the smallest positive float. It still counts as positive, so it is played as
    // stored and brings no warning.
    const PitchCase cases[] = {
        {1.25f, 1.25f, 0},
        {0.0f, 1.0f, 1},  // a record without audioPitch
        {-0.0f, 1.0f, 1},
        {-2.0f, 1.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 1},
        {std::numeric_limits<float>::infinity(), 1.0f, 1},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min(), 0},
    };
    PlayerCustomize* c = Spawn();
    for (const auto& pc : cases) {
        SCOPED_TRACE(pc.stored);
        CharacterData d = Record(1, 1, 1);
        d.audioPitch = pc.stored;
        // Cleared for each row, so the warning count belongs to this load alone.
        log().Clear();
        c->LoadCharacter(d);
        EXPECT_EQ(c->voiceSource->pitch, pc.played);
        EXPECT_EQ(log().Warnings(), pc.warnings);
        if (pc.warnings) {
            EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Mia.*voice pitch.*speaks at pitch 1"));
        }
        ASSERT_TRUE(c->characterData);
        const float kept = c->characterData->audioPitch;
        // NaN is not equal even to itself, so that row needs the isnan test on both sides.
        EXPECT_TRUE(kept == pc.stored || (std::isnan(kept) && std::isnan(pc.stored))) << "the record keeps its value";
        // Negative zero equals zero in a comparison, so only the sign bit shows whether the record
        // kept its minus.
        EXPECT_EQ(std::signbit(kept), std::signbit(pc.stored));
    }
}

TEST_F(PlayerCustomizeTest, NoRecordInstallsADefaultOneAndKeepsTheLook) {
    PlayerCustomize* c = Spawn();
    c->LoadCharacter(Record(1, 1, 0));
    const auto slots = c->body->sharedMaterials();
    const Color skinColor = slots[0]->color;
    // A null record is replaced by a default one that is stored without dressing the model from
    // it: the skin keeps its colour and the four pieces stay on.
    c->LoadCharacter(nullptr);
    ASSERT_TRUE(c->characterData);
    EXPECT_EQ(*c->characterData, CharacterData{});
    EXPECT_EQ(c->body->sharedMaterials(), slots);
    EXPECT_EQ(slots[0]->color, skinColor);
    EXPECT_EQ(c->outfitsItems.size(), 4u);
}

TEST_F(PlayerCustomizeTest, StartAppliesTheRecordTheModelHolds) {
    PlayerCustomize* c = Spawn();
    c->characterData = std::make_shared<CharacterData>(Record(1, 1, 1));
    // Assigning the record changes nothing by itself. The body still has the template's material
    // until the first frame runs the start-up.
    EXPECT_EQ(c->body->sharedMaterial(), skin);
    Step();
    EXPECT_EQ(c->body->sharedMaterial()->color, catalogue->skinColors[1]);
    EXPECT_EQ(c->body->sharedMesh(), catalogue->bodyObjects[1].bodyMask);

    // A fresh model without a record gets the default record and keeps the template's look.
    PlayerCustomize* fresh = Spawn();
    Step();
    ASSERT_TRUE(fresh->characterData);
    EXPECT_EQ(*fresh->characterData, CharacterData{});
    // The same pointer, not just the same colour: without a record to apply, no private copy of
    // the skin is made.
    EXPECT_EQ(fresh->body->sharedMaterial(), skin);
}

TEST(SetupMatsTest, CopiesGoIntoEverySlotWhoseNameTheyContain) {
    auto slotSkin = std::make_shared<Material>("Skin");
    auto slotFace = std::make_shared<Material>("Face");
    auto cloth = std::make_shared<Material>("Cloth");
    auto bodySkin = std::make_shared<Material>("BodySkin", Color::red);
    auto bodySkinWarm = std::make_shared<Material>("BodySkinWarm", Color::green);
    engine::SkinnedMeshRenderer renderer;
    renderer.SetSharedMaterials({slotSkin, cloth, slotSkin, slotFace});

    // The list is both input and output: SetupMats puts a copy in place of each entry, and the
    // caller's originals stay as they were.
    std::vector<std::shared_ptr<Material>> replace = {bodySkin, bodySkinWarm};
    PlayerCustomize::SetupMats(replace, &renderer);

    ASSERT_EQ(replace.size(), 2u);
    EXPECT_NE(replace[0], bodySkin);
    // The copy keeps its plain name, which matters because slots are matched by name.
    EXPECT_EQ(replace[0]->name, "BodySkin");
    EXPECT_EQ(replace[1]->color, Color::green);
    // "BodySkin" contains "Skin" and then "BodySkinWarm" contains "BodySkin": the last one wins.
    const auto& slots = renderer.sharedMaterials();
    EXPECT_EQ(slots[0], replace[1]);
    EXPECT_EQ(slots[1], cloth);
    EXPECT_EQ(slots[2], replace[1]);
    // Neither replacement name contains Face or Cloth, so those two slots keep their own
    // materials.
    EXPECT_EQ(slots[3], slotFace);
    EXPECT_EQ(renderer.materials(), slots);  // the placed copies count as the renderer's own
}

}  // namespace
