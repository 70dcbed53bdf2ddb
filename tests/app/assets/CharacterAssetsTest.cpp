/*
 * Builds the character catalogue and template and checks that they fit together: outfits,
 * materials, blend shapes, skeleton and the references PlayerCustomize needs. Set-up builds both
 * under an inactive root, and tests that change a character do so on a copy made by Spawn, so the
 * template keeps its state. Shape and pose are checked by baking a body before and after one
 * change and comparing vertex by vertex. This works because the body meshes share one vertex
 * numbering, and because no frame is stepped between the two bakes.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "app/assets/characters/CharacterAssets.h"
#include "app/assets/characters/CharacterRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/characters/PlayerCustomize.h"
#include "tests/support/EngineFixture.h"

namespace {

using app::assets::CharacterAssets;
using app::assets::CharacterRig;
using engine::GameObject;
using engine::Ref;
using engine::SkinnedMeshRenderer;
using engine::Vector3;
using Scripts::Player::PlayerCustomize;

// Scene 1's arrangement: an inactive template root holding the catalogue and the template, and
// characters copied from the template into the live scene.
class CharacterAssetsTest : public testing_support::EngineTest {
protected:
    // The root is switched off before anything is built under it, so the template is never live
    // itself. The catalogue has to exist first, as the template is built from it and refers to it.
    void SetUp() override {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        catalogue = CharacterAssets::BuildCatalogue(templates->transform());
        characterTemplate = CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
    }

    PlayerCustomize* Spawn() {
        // Instantiated without a parent, so the copy lands outside the inactive root and is live.
        // The scene holds it; callers just borrow the component.
        GameObject* copy = engine::Instantiate(characterTemplate);
        return copy->GetComponent<PlayerCustomize>();
    }

    // Gives the vertices in mesh order with the current blend weights and bone pose applied, so
    // index v means the same vertex in two bakes of one mesh.
    static std::vector<Vector3> Baked(const SkinnedMeshRenderer* renderer) {
        std::vector<Vector3> out;
        renderer->BakeMesh(out);
        return out;
    }

    // Vertices drawn with the material slots whose names are given.
    static std::set<std::uint32_t> VerticesOf(const SkinnedMeshRenderer* renderer, std::vector<std::string> materials) {
        // Material slot s draws submesh s, so the slot's name decides which triangles count. A set
        // is used because neighbouring triangles repeat the vertices they share.
        std::set<std::uint32_t> out;
        const auto& slots = renderer->sharedMaterials();
        for (int s = 0; s < renderer->sharedMesh()->subMeshCount(); ++s) {
            if (std::find(materials.begin(), materials.end(), slots[static_cast<std::size_t>(s)]->name) == materials.end())
                continue;
            for (std::uint32_t i : renderer->sharedMesh()->GetTriangles(s)) out.insert(i);
        }
        return out;
    }

    GameObject* templates = nullptr;
    std::shared_ptr<Scripts::Data::CharacterCustomizeAble> catalogue;
    GameObject* characterTemplate = nullptr;
};

TEST_F(CharacterAssetsTest, TheCatalogueOffersEnoughChoicesAndEveryRecordOfItApplies) {
    ASSERT_GE(catalogue->skinColors.size(), 8u);
    ASSERT_GE(catalogue->hairObjects.size(), 5u);
    ASSERT_GE(catalogue->bodyObjects.size(), 5u);

    PlayerCustomize* character = Spawn();
    Step();
    // One character wears each outfit in turn, so the pieces of the previous one must be gone
    // before the count below can match.
    for (int outfit = 0; outfit < static_cast<int>(catalogue->bodyObjects.size()); ++outfit) {
        Scripts::Data::CharacterData record;
        record.name = "Mia";
        // There may be more outfits than skins or hairs, so the index wraps round: with five
        // hairs, outfit 5 would take hair 0.
        record.skinIndex = outfit % static_cast<int>(catalogue->skinColors.size());
        record.hairIndex = outfit % static_cast<int>(catalogue->hairObjects.size());
        record.bodyIndex = outfit;
        record.hairColorHex = "3366CC";
        record.eyeColorHex = "22AA44";
        record.audioPitch = 1.2f;
        character->LoadCharacter(record);
        const auto& o = catalogue->bodyObjects[static_cast<std::size_t>(outfit)];
        // An outfit may lack a top, an under piece or the list of extra items, and each missing
        // part adds nothing. A top, an under piece and two items would make four.
        const std::size_t expected = (o.top ? 1u : 0u) + (o.under ? 1u : 0u) + (o.items ? o.items->size() : 0u);
        EXPECT_EQ(character->outfitsItems.size(), expected) << "outfit " << outfit;
        // The very mesh of the catalogue is expected, not an equal copy.
        EXPECT_EQ(character->body->sharedMesh(), o.bodyMask);
    }
    // Checked after the whole loop, so a complaint logged for any one of the outfits fails the
    // test.
    EXPECT_EQ(log().Warnings(), 0);
    EXPECT_EQ(log().Errors(), 0);
}


TEST_F(CharacterAssetsTest, EveryBodyMeshCarriesTheSameNamedBlendShapes) {
    const std::vector<std::string> names = CharacterAssets::BlendShapeNames();
    ASSERT_GE(names.size(), 34u);
    // A set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // Face weights are set by index, so these shapes must keep their places in the list; a shape
    // inserted before them would shift a stored weight to another feature.
    const std::pair<int, const char*> recordShapes[] = {{5, "eyeOut"}, {8, "browOut"}, {9, "eyeIn"},
                                                         {19, "smile"}, {24, "eyeClose"}, {33, "browIn"}};
    for (auto [index, name] : recordShapes) EXPECT_EQ(names[static_cast<std::size_t>(index)], name);

    for (const auto& outfit : catalogue->bodyObjects) {
        ASSERT_TRUE(outfit.bodyMask);
        const engine::Mesh& mesh = *outfit.bodyMask;
        const auto valid = mesh.Validate();
        // The error text is read just when validation failed, since a valid result holds no error.
        EXPECT_TRUE(valid) << mesh.name << ": " << (valid ? "" : valid.error().text);
        ASSERT_EQ(mesh.blendShapeCount(), static_cast<int>(names.size())) << mesh.name;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) EXPECT_EQ(mesh.GetBlendShapeName(i), names[static_cast<std::size_t>(i)]);
        // Outfits differ in the triangles they draw and not in their vertices, so blend shapes and
        // bone weights line up whichever body mesh is worn.
        EXPECT_EQ(mesh.vertexCount(), catalogue->bodyObjects[0].bodyMask->vertexCount());
        // Skinning needs one bind pose for each bone of the rig.
        EXPECT_EQ(mesh.bindposes().size(), static_cast<std::size_t>(CharacterRig::kBoneCount));
    }
}

TEST_F(CharacterAssetsTest, EachSavedFaceWeightMovesOnlyItsOwnFeature) {
    PlayerCustomize* character = Spawn();
    SkinnedMeshRenderer* body = character->body.get();
    // The features are told apart by the material that draws them, so the regions follow the mesh
    // and need no fixed vertex numbers.
    const std::set<std::uint32_t> eyes = VerticesOf(body, {"CH_Sclera", "CH_Iris", "CH_Pupil"});
    const std::set<std::uint32_t> brows = VerticesOf(body, {"CH_Brow"});
    const std::set<std::uint32_t> mouth = VerticesOf(body, {"CH_Mouth"});
    ASSERT_FALSE(eyes.empty());
    ASSERT_FALSE(brows.empty());
    ASSERT_FALSE(mouth.empty());
    const auto rest = Baked(body);

    struct Case {
        int index;
        const std::set<std::uint32_t>* region;
    };
    const Case cases[] = {{PlayerCustomize::kEyeOutShape, &eyes},   {PlayerCustomize::kEyeInShape, &eyes},
                          {PlayerCustomize::kCloseEyeShape, &eyes}, {PlayerCustomize::kBrowOutShape, &brows},
                          {PlayerCustomize::kBrowInShape, &brows},  {PlayerCustomize::kSmileShape, &mouth}};
    for (const Case& c : cases) {
        // The weight goes to its maximum, the body is baked, and the weight returns to 0 so that
        // the next case starts from the resting face again.
        body->SetBlendShapeWeight(c.index, CharacterAssets::kFaceWeightMax);
        const auto moved = Baked(body);
        body->SetBlendShapeWeight(c.index, 0);
        // Two running maxima: the conditional below picks the one to update by whether the vertex
        // belongs to the feature.
        float inside = 0.0f, outside = 0.0f;
        for (std::uint32_t v = 0; v < rest.size(); ++v) {
            const float d = Vector3::Distance(moved[v], rest[v]);
            (c.region->count(v) ? inside : outside) = std::max(c.region->count(v) ? inside : outside, d);
        }
        // A visible change on a head about half a unit across, and nothing anywhere else.
        EXPECT_GT(inside, 0.01f) << "shape " << c.index;
        // Exact zero is fair here, as an untouched vertex goes through the same arithmetic in both
        // bakes.
        EXPECT_EQ(outside, 0.0f) << "shape " << c.index;
    }
}

TEST_F(CharacterAssetsTest, ARaisedArmCarriesItsHandAndLeavesTheOtherSide) {
    PlayerCustomize* character = Spawn();
    SkinnedMeshRenderer* body = character->body.get();
    const auto& weights = body->sharedMesh()->boneWeights();
    std::vector<std::uint32_t> leftHand, rightHand;
    for (std::uint32_t v = 0; v < weights.size(); ++v) {
        // Vertices bound wholly to the hand move rigidly with it. Those blended with another bone
        // would not keep their distance to the shoulder exactly and are left out.
        if (weights[v].weight0 == 1.0f && weights[v].boneIndex0 == CharacterRig::HandL) leftHand.push_back(v);
        if (weights[v].weight0 == 1.0f && weights[v].boneIndex0 == CharacterRig::HandR) rightHand.push_back(v);
    }
    ASSERT_FALSE(leftHand.empty());
    ASSERT_FALSE(rightHand.empty());
    const auto rest = Baked(body);
    // In the resting pose skinning must change nothing, which shows that the bones stand where the
    // bind poses expect them. Without this the distances below would prove little.
    for (std::size_t v = 0; v < rest.size(); ++v) ASSERT_LT(Vector3::Distance(rest[v], body->sharedMesh()->vertices()[v]), 1e-4f);

    engine::Transform* shoulder = character->transform()->Find("Armature/Hips/Spine/Chest/UpperArm.L");
    ASSERT_NE(shoulder, nullptr);
    // The bone is turned by hand and baked at once, with no Step in between, so no animation can
    // overwrite the pose.
    shoulder->SetLocalRotation(engine::Quaternion::AngleAxis(-70, Vector3::forward));
    const auto posed = Baked(body);
    for (std::uint32_t v : leftHand) {
        // The hand must have moved visibly; the distance check after it would also pass for a hand
        // that stayed where it was.
        EXPECT_GT(Vector3::Distance(posed[v], rest[v]), 0.1f);
        // A turn about the shoulder keeps the hand's distance to it.
        EXPECT_NEAR(Vector3::Distance(posed[v], CharacterRig::At(CharacterRig::UpperArmL)),
                    Vector3::Distance(rest[v], CharacterRig::At(CharacterRig::UpperArmL)), 1e-3f);
    }
    // The right hand does not hang below the left shoulder, so it must stay put but for rounding.
    for (std::uint32_t v : rightHand) EXPECT_LT(Vector3::Distance(posed[v], rest[v]), 1e-5f);
}

TEST_F(CharacterAssetsTest, TheTemplateIsWiredForPlayerCustomize) {
    auto* customize = characterTemplate->GetComponent<PlayerCustomize>();
    ASSERT_NE(customize, nullptr);
    // The template is inactive through its parent, the switched-off root.
    EXPECT_FALSE(characterTemplate->activeInHierarchy());
    ASSERT_TRUE(customize->body);
    ASSERT_TRUE(customize->hair);
    ASSERT_TRUE(customize->voiceSource);
    ASSERT_TRUE(customize->headPos);
    EXPECT_EQ(customize->customizeAble, catalogue);
    EXPECT_EQ(customize->body->gameObject()->name, "Body");
    EXPECT_EQ(customize->hair->name, "Hair");
    EXPECT_GT(customize->headPos->position().y, 1.2f);
    EXPECT_EQ(customize->body->bones.size(), static_cast<std::size_t>(CharacterRig::kBoneCount));
    // The template starts out in the first outfit, so its body mesh is that outfit's.
    EXPECT_EQ(customize->body->sharedMesh(), catalogue->bodyObjects[0].bodyMask);

    // Every worn piece sits beside the body, named by its sibling position, on the same skeleton.
    const auto& first = catalogue->bodyObjects[0];
    // The first outfit has both a top and an under piece, hence the 2, and its extra items come on
    // top.
    ASSERT_EQ(customize->outfitsItems.size(), 2u + (first.items ? first.items->size() : 0u));
    for (const auto& piece : customize->outfitsItems) {
        EXPECT_EQ(piece->transform()->parent(), characterTemplate->transform());
        // A piece's name is its position among the template's children, so a child inserted before
        // the clothes shifts both together or breaks the match.
        EXPECT_EQ(piece->name, std::to_string(piece->transform()->GetSiblingIndex()));
        // Sharing the body's bone list makes the clothes follow each pose of the body.
        EXPECT_EQ(piece->GetComponent<SkinnedMeshRenderer>()->bones, customize->body->bones);
    }

    // The skin and eye colours land on the slots the template's materials are named after.
    PlayerCustomize* character = Spawn();
    character->LoadSkinColor(engine::Color::green);
    character->LoadEyeColor(engine::Color::blue);
    const auto& slots = character->body->sharedMaterials();
    // Slot 0 is the skin and slot 2 the iris; the name is checked together with the colour so that
    // a reordered material list shows up here.
    EXPECT_EQ(slots[0]->name, CharacterAssets::kSkinMaterial);
    EXPECT_EQ(slots[0]->color, engine::Color::green);
    EXPECT_EQ(slots[2]->name, CharacterAssets::kIrisMaterial);
    EXPECT_EQ(slots[2]->color, engine::Color::blue);
    // Colouring a copy must leave the template's material alone, or later copies would start out
    // in the last colour chosen.
    EXPECT_NE(customize->body->sharedMaterials()[0]->color, engine::Color::green);
}

TEST_F(CharacterAssetsTest, BuildingTwiceGivesTheSameGeometry) {
    // The second catalogue is built beside the first under the same root, so both can be compared.
    auto again = CharacterAssets::BuildCatalogue(templates->transform());
    ASSERT_EQ(again->bodyObjects.size(), catalogue->bodyObjects.size());
    for (std::size_t i = 0; i < catalogue->bodyObjects.size(); ++i) {
        const auto& a = *catalogue->bodyObjects[i].bodyMask;
        const auto& b = *again->bodyObjects[i].bodyMask;
        // Compared without tolerance: building may not depend on chance or on what was built
        // before.
        EXPECT_EQ(a.vertices(), b.vertices());
        EXPECT_EQ(a.GetTriangles(0), b.GetTriangles(0));
        // Shape 19, the smile, stands as a sample for the blend shapes.
        EXPECT_EQ(a.GetBlendShape(19)->deltaVertices, b.GetBlendShape(19)->deltaVertices);
    }
    EXPECT_EQ(again->skinColors, catalogue->skinColors);
}

TEST_F(CharacterAssetsTest, ClothesCoverTheirPartOfTheBody) {
    // The bare outfit shows more skin than the one with long sleeves and trousers.
    const std::size_t everyday = catalogue->bodyObjects[0].bodyMask->GetTriangles(0).size();
    // Submesh 0 is drawn with the skin material, so its index count tells how much skin an outfit
    // leaves in view; the body mesh leaves out skin that the clothes hide.
    const std::size_t overalls = catalogue->bodyObjects[1].bodyMask->GetTriangles(0).size();
    EXPECT_GT(everyday, overalls);
    for (const auto& outfit : catalogue->bodyObjects) {
        // Pointers to the two references let one loop check both pieces, and an outfit without one
        // of them is skipped.
        for (const Ref<GameObject>* piece : {&outfit.top, &outfit.under}) {
            if (!*piece) continue;
            const auto* renderer = (*piece)->GetComponent<SkinnedMeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            const auto valid = renderer->sharedMesh()->Validate();
            EXPECT_TRUE(valid) << (*piece)->name << ": " << (valid ? "" : valid.error().text);
            // Each submesh needs a material of its own: fewer would leave a part without one, more
            // would never be drawn.
            EXPECT_EQ(renderer->sharedMaterials().size(), static_cast<std::size_t>(renderer->sharedMesh()->subMeshCount()));
        }
    }
}

}  // namespace
