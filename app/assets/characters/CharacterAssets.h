#pragma once
// The character template and the appearance catalogue, built in code for scene 1: a stylised
// figure (large head, big eyes, simple body) on a small skeleton, its hair styles, outfits and
// skin colours. Deterministic and cheap; everything goes under the scene's template root, which
// is never active, and the scene copies the template for every character.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "src/characters/CharacterCustomizeAble.h"

namespace app::assets {

class CharacterAssets {
public:
    // Material names that the template's PlayerCustomize finds in the body's slots: the skin
    // colour goes to kSkinMaterial, the eye colour to kIrisMaterial.
    static constexpr const char* kSkinMaterial = "CH_Skin";
    static constexpr const char* kScleraMaterial = "CH_Sclera";
    static constexpr const char* kIrisMaterial = "CH_Iris";
    static constexpr const char* kPupilMaterial = "CH_Pupil";
    static constexpr const char* kBrowMaterial = "CH_Brow";
    static constexpr const char* kMouthMaterial = "CH_Mouth";
    static constexpr const char* kHairMaterial = "CH_Hair";

    // The face weights a character record carries are made for 0..kFaceWeightMax (engine blend-shape
    // units); the creator's sliders use that range.
    static constexpr float kFaceWeightMax = 100.0f;
    // The template's own hair and eye colours, which a new design starts from.
    static constexpr engine::Color kStartHairColor{0.30f, 0.19f, 0.12f};
    static constexpr engine::Color kStartEyeColor{0.42f, 0.27f, 0.16f};

    // Blend-shape names of every body mesh, by index.
    static std::vector<std::string> BlendShapeNames();
    // Display names of the catalogue's outfits, by index.
    static const std::vector<std::string>& OutfitNames();

    // Hair styles, outfit pieces and body meshes as template objects in an inactive
    // "CharacterCatalogue" object under templateRoot, and the catalogue that indexes them.
    static std::shared_ptr<Scripts::Data::CharacterCustomizeAble> BuildCatalogue(engine::Transform* templateRoot);

    // The character template under templateRoot: "Character" with PlayerCustomize (wired to the
    // catalogue) and an Animator playing CharacterAnimation's controller, the skeleton under "Armature", "Body", "Hair", the first outfit's pieces, a
    // "HeadPos" point above the head and a "Voice" audio source at the head. It wears the
    // catalogue's first skin, hair style and outfit; its materials are its own shared ones, which
    // every copy replaces by its own copies the first time it is coloured.
    static engine::GameObject* BuildCharacterTemplate(
        engine::Transform* templateRoot, std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> catalogue);
};

}  // namespace app::assets
