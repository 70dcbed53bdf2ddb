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
using engine::SkinnedMeshRenderer;
using engine::Vector3;
using Scripts::Player::PlayerCustomize;

// Scene 1's arrangement: an inactive template root holding the catalogue and the template, and
// characters copied from the template into the live scene.
class CharacterAssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        templates = GameObject::Create("Templates");
        templates->SetActive(false);
        catalogue = CharacterAssets::BuildCatalogue(templates->transform());
        characterTemplate = CharacterAssets::BuildCharacterTemplate(templates->transform(), catalogue);
    }

    PlayerCustomize* Spawn() {
        GameObject* copy = engine::Instantiate(characterTemplate);
        return copy->GetComponent<PlayerCustomize>();
    }

    static std::vector<Vector3> Baked(const SkinnedMeshRenderer* renderer) {
        std::vector<Vector3> out;
        renderer->BakeMesh(out);
        return out;
    }

    // Vertices drawn with the material slots whose names are given.
    static std::set<std::uint32_t> VerticesOf(const SkinnedMeshRenderer* renderer, std::vector<std::string> materials) {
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
    for (int outfit = 0; outfit < static_cast<int>(catalogue->bodyObjects.size()); ++outfit) {
        Scripts::Data::CharacterData record;
        record.name = "Mia";
        record.skinIndex = outfit % static_cast<int>(catalogue->skinColors.size());
        record.hairIndex = outfit % static_cast<int>(catalogue->hairObjects.size());
        record.bodyIndex = outfit;
        record.hairColorHex = "3366CC";
        record.eyeColorHex = "22AA44";
        record.audioPitch = 1.2f;
        character->LoadCharacter(record);
        const auto& o = catalogue->bodyObjects[static_cast<std::size_t>(outfit)];
        const std::size_t expected = (o.top ? 1u : 0u) + (o.under ? 1u : 0u) + (o.items ? o.items->size() : 0u);
        EXPECT_EQ(character->outfitsItems.size(), expected) << "outfit " << outfit;
        EXPECT_EQ(character->body->sharedMesh(), o.bodyMask);
    }
    EXPECT_EQ(log().Warnings(), 0);
    EXPECT_EQ(log().Errors(), 0);
}

}  // namespace
