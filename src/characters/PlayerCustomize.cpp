/*
 * Turns a character record into changes on the model's renderers, materials and voice. Loading
 * runs as one pass: the catalogue turns the record's indices into skin, hair and outfit, the hex
 * texts become colours, and face weights, voice pitch and the conversation component follow.
 * Colour setters go through a lazy step that first swaps shared materials for this model's own
 * copies, guarded by one flag for the body and one for the hair. Changing the hair style clears
 * the hair flag, so the next colouring copies the new style's materials. Parts that cannot be
 * applied are skipped, and the rest of the pass goes on.
 */
#include "src/characters/PlayerCustomize.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/characters/CharacterCreator.h"
#include "src/characters/CharacterMind.h"

namespace Scripts::Player {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::SkinnedMeshRenderer;
using Scripts::Data::CharacterBodyObject;
using Scripts::Data::CharacterCustomizeAble;
using Scripts::Data::CharacterData;

// Every copied field is listed by hand: a member added to the class and not named here would
// silently get its default value in a copied model. Both setup flags start false so that the first
// colouring makes fresh copies and leaves the original's materials alone.
PlayerCustomize::PlayerCustomize(const PlayerCustomize& other)
    : Cloneable(other),
      body(other.body),
      outfitsItems(other.outfitsItems),
      hair(other.hair),
      skinMaterials(other.skinMaterials),
      eyeMaterials(other.eyeMaterials),
      // The copies belong to the original; the new model makes its own when it is first coloured.
      hairMaterials(),
      playerMovement(other.playerMovement),
      npc(other.npc),
      voiceSource(other.voiceSource),
      hasSetupBodyMats(false),
      hasSetupHairMats(false),
      headPos(other.headPos),
      isActive(other.isActive),
      roomObject(other.roomObject),
      characterData(other.characterData ? std::make_shared<CharacterData>(*other.characterData) : nullptr),
      customizeAble(other.customizeAble) {}

int PlayerCustomize::roomIndex() const {
    const GameObject* room = roomObject.get();
    return room ? room->transform()->GetSiblingIndex() : -1;
}

// Passes the member itself as the argument, which is why LoadCharacter takes its own hold on the
// record before assigning. A model without a record gets a default one here and keeps its look.
void PlayerCustomize::Start() { LoadCharacter(characterData); }

const CharacterCustomizeAble* PlayerCustomize::Catalogue() const {
    // The one catalogue is the character creator's; the model's own field stands in only where
    // there is no menu switcher with a creator that holds one.
    const CharacterCreator* creator = menuCreator ? menuCreator() : nullptr;
    if (creator && creator->customizeAble) return creator->customizeAble.get();
    return customizeAble.get();
}

// Reads characterData, so a load has to store the new record before it logs, or its warnings would
// carry the previous character's name. A missing or empty name gives the plain word.
std::string PlayerCustomize::Who() const {
    if (characterData && characterData->name && !characterData->name->empty()) {
        return "Character '" + *characterData->name + "'";
    }
    return "Character";
}

void PlayerCustomize::LoadCharacter(const CharacterData& data) { LoadCharacter(std::make_shared<CharacterData>(data)); }

void PlayerCustomize::LoadCharacter(const std::shared_ptr<CharacterData>& data) {
    if (!data) {
        characterData = std::make_shared<CharacterData>();
        return;
    }
    // Held before characterData changes: data may be a reference to characterData itself.
    const std::shared_ptr<CharacterData> held = data;
    characterData = held;
    const CharacterData& record = *held;
    const CharacterCustomizeAble* catalogue = Catalogue();
    if (!catalogue) {
        engine::LogWarning(Who() + ": no appearance catalogue; skin, hair style and outfit left as they are");
    }
    auto outside = [&](const char* what, int index, std::size_t size) {
        engine::LogWarning(Who() + ": " + what + " index " + std::to_string(index) + " is outside the catalogue (" +
                           std::to_string(size) + " entries); left as it is");
    };

    if (catalogue) {
        const auto& skins = catalogue->skinColors;
        // With 4 skins, indices 0 to 3 are applied; 4 or -1 goes to the warning and the present
        // colour stays.
        if (record.skinIndex >= 0 && static_cast<std::size_t>(record.skinIndex) < skins.size()) {
            LoadSkinColor(skins[static_cast<std::size_t>(record.skinIndex)]);
        } else {
            outside("skin", record.skinIndex, skins.size());
        }
        const auto& hairs = catalogue->hairObjects;
        // An empty catalogue entry is treated like an index out of range: the present hair stays.
        if (record.hairIndex >= 0 && static_cast<std::size_t>(record.hairIndex) < hairs.size() &&
            hairs[static_cast<std::size_t>(record.hairIndex)]) {
            LoadHair(hairs[static_cast<std::size_t>(record.hairIndex)].get());
        } else {
            outside("hair", record.hairIndex, hairs.size());
        }
    }
    // Needs no catalogue, so it runs even when the style was left alone. LoadHair has just put the
    // previous colour on a new style; this replaces it with the record's.
    LoadHairColor(GetColorHTML(record.hairColorHex));
    if (catalogue) {
        const auto& outfits = catalogue->bodyObjects;
        if (record.bodyIndex >= 0 && static_cast<std::size_t>(record.bodyIndex) < outfits.size()) {
            LoadBody(outfits[static_cast<std::size_t>(record.bodyIndex)]);
        } else {
            outside("outfit", record.bodyIndex, outfits.size());
        }
    }
    // When the skin was skipped on a first load, this call is the one that makes the body's
    // material copies.
    LoadEyeColor(GetColorHTML(record.eyeColorHex));

    // Written after the outfit: a new body mesh starts from its own weights.
    SetBlendShape(kEyeOutShape, record.eyeout);
    SetBlendShape(kEyeInShape, record.eyein);
    SetBlendShape(kSmileShape, record.smile);
    SetBlendShape(kCloseEyeShape, record.closeeye);
    SetBlendShape(kBrowOutShape, record.brownout);
    SetBlendShape(kBrowInShape, record.brownin);

    SetVoicePitch(record.audioPitch);

    if (CharacterMind* mind = npc.As<CharacterMind>()) mind->SetupNPC(record.name.value_or(""), record.description.value_or(""));
}

void PlayerCustomize::LoadSkinColor(const Color& skinColor) {
    SetupMats();
    for (const auto& material : skinMaterials) {
        if (material) material->color = skinColor;
    }
}

void PlayerCustomize::LoadEyeColor(const Color& eyeColor) {
    SetupMats();
    for (const auto& material : eyeMaterials) {
        if (material) material->color = eyeColor;
    }
}

SkinnedMeshRenderer* PlayerCustomize::HairRenderer() const {
    const GameObject* hairObject = hair.get();
    return hairObject ? hairObject->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
}

void PlayerCustomize::LoadHair(const GameObject* hairTemplate) {
    SkinnedMeshRenderer* renderer = HairRenderer();
    if (!renderer) {
        engine::LogWarning(Who() + ": the model has no hair renderer; hair style left as it is");
        return;
    }
    const SkinnedMeshRenderer* source =
        hairTemplate ? hairTemplate->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
    if (!source) {
        engine::LogWarning(Who() + ": the hair style carries no skinned mesh; hair style left as it is");
        return;
    }
    // The colour has to be read before the materials are swapped, since afterwards the first slot
    // holds the new style's own colour.
    const std::shared_ptr<Material> first = renderer->sharedMaterial();
    const Color current = first ? first->color : Color::white;
    renderer->SetSharedMesh(source->sharedMesh());
    renderer->SetSharedMaterials(source->sharedMaterials());
    // Without this reset, LoadHairColor would go on colouring the old style's copies, which the
    // renderer no longer uses.
    hasSetupHairMats = false;
    LoadHairColor(current);
}

void PlayerCustomize::LoadHairColor(const Color& hairColor) {
    if (!hasSetupHairMats) {
        SkinnedMeshRenderer* renderer = HairRenderer();
        // Leaves before the flag is set, so a model that gets its hair later can still be set up
        // by a later call.
        if (!renderer) return;
        hasSetupHairMats = true;
        hairMaterials = renderer->sharedMaterials();
        SetupMats(hairMaterials, renderer);
    }
    for (const auto& material : hairMaterials) {
        if (material) material->color = hairColor;
    }
}

void PlayerCustomize::LoadBody(const CharacterBodyObject& outfit) {
    SkinnedMeshRenderer* bodyRenderer = body.get();
    if (!bodyRenderer) {
        engine::LogWarning(Who() + ": the model has no body renderer; outfit left as it is");
        return;
    }
    bodyRenderer->SetSharedMesh(outfit.bodyMask);

    // The first piece still worn serves as the template: it is already bound to this character's
    // skeleton. A model wearing nothing uses its body renderer, which is bound the same way.
    const SkinnedMeshRenderer* pieceTemplate = nullptr;
    GameObject* templateObject = nullptr;
    if (!outfitsItems.empty() && outfitsItems.front()) {
        templateObject = outfitsItems.front().get();
        pieceTemplate = templateObject->GetComponentInChildren<SkinnedMeshRenderer>(true);
    }
    // Starts at 1 because piece 0 is still needed as the template. With three worn pieces, 1 and 2
    // go here and 0 goes at the end, after the new pieces have been cloned from it.
    for (std::size_t i = 1; i < outfitsItems.size(); ++i) engine::Destroy(outfitsItems[i].get());
    outfitsItems.clear();
    // Also reached when the first piece exists but carries no skinned mesh; that piece is still
    // destroyed at the end.
    if (!pieceTemplate) pieceTemplate = bodyRenderer;

    auto wear = [&](const engine::Ref<GameObject>& piece) {
        const GameObject* pieceObject = piece.get();
        if (!pieceObject) return;
        const SkinnedMeshRenderer* source = pieceObject->GetComponentInChildren<SkinnedMeshRenderer>(true);
        if (!source) {
            engine::LogWarning(Who() + ": outfit piece '" + pieceObject->name + "' carries no skinned mesh");
            return;
        }
        SkinnedMeshRenderer* clone = CloneSMR(pieceTemplate, source);
        if (clone) outfitsItems.emplace_back(clone->gameObject());
    };
    wear(outfit.top);
    wear(outfit.under);
    if (outfit.items) {
        for (const auto& item : *outfit.items) wear(item);
    }
    if (templateObject) engine::Destroy(templateObject);
}

// The first argument supplies the object and its skeleton binding, the second only the mesh and
// materials. Returns null if either one or the body is missing, and the caller then adds nothing
// to the worn list.
SkinnedMeshRenderer* PlayerCustomize::CloneSMR(const SkinnedMeshRenderer* smr, const SkinnedMeshRenderer* _smr) {
    const SkinnedMeshRenderer* bodyRenderer = body.get();
    if (!smr || !_smr || !bodyRenderer) return nullptr;
    SkinnedMeshRenderer* clone = engine::Instantiate(smr, bodyRenderer->transform()->parent());
    if (!clone) return nullptr;
    clone->SetSharedMesh(_smr->sharedMesh());
    clone->SetSharedMaterials(_smr->sharedMaterials());
    clone->gameObject()->name = std::to_string(clone->transform()->GetSiblingIndex());
    return clone;
}

// The list is changed in place, so the caller's entries become the copies that later colour
// changes write to. That happens even without a renderer; only the placing into slots is then
// skipped.
void PlayerCustomize::SetupMats(std::vector<std::shared_ptr<Material>>& matsReplace, SkinnedMeshRenderer* smr) {
    for (auto& material : matsReplace) {
        if (material) material = material->Copy();
    }
    if (!smr) return;
    std::vector<std::shared_ptr<Material>> slots = smr->sharedMaterials();
    for (auto& slot : slots) {
        if (!slot) continue;
        // The loop does not stop at a match, so list order matters. With copies named "Hair" and
        // "HairTip", a slot named "Hair" takes the first, then the second, whose name also
        // contains "Hair"; a slot named "HairTip" takes only the second.
        for (const auto& copy : matsReplace) {
            // Compared with the slot as it is now, so a copy placed earlier decides what matches later.
            if (copy && copy->name.find(slot->name) != std::string::npos) slot = copy;
        }
    }
    // The slots were edited in a local list, so nothing shows on the renderer until it is handed
    // back.
    smr->SetMaterials(std::move(slots));
}

void PlayerCustomize::SetupMats() {
    if (hasSetupBodyMats) return;
    // Set whether or not there is a body, so the body must be assigned before the first skin or
    // eye colour: the copies are placed only in this one run.
    hasSetupBodyMats = true;
    SetupMats(skinMaterials, body.get());
    SetupMats(eyeMaterials, body.get());
}

void PlayerCustomize::SetBlendShape(int index, float value) {
    if (SkinnedMeshRenderer* renderer = body.get()) renderer->SetBlendShapeWeight(index, value);
}

// The check is written as "not greater than zero" so that NaN fails it along with zero and
// negatives; infinity is caught by the finiteness test.
void PlayerCustomize::SetVoicePitch(float value) {
    engine::AudioSource* source = voiceSource.get();
    if (!source) return;
    // An older or hand-edited record without audioPitch reads as 0, which would play the voice
    // about a hundred times slower: silent in effect. Such a voice speaks at its natural pitch;
    // the record keeps what it holds, so nothing is lost if the player never touches the slider.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        engine::LogWarning(Who() + ": the voice pitch " + std::to_string(value) +
                           " is not a positive number; the voice speaks at pitch 1");
        value = 1.0f;
    }
    source->pitch = value;
}

Color PlayerCustomize::GetColorHTML(const std::optional<std::string>& colorHex) {
    if (!colorHex) return Color::white;
    // The "#" rules out colour names: a record holding "red" is not a colour.
    Color color;
    // The text must come without its own "#": "ff0000" gives red, while "#ff0000" would become
    // "##ff0000" and give white.
    if (!engine::TryParseHtmlString("#" + *colorHex, color)) return Color::white;
    return color;
}

}  // namespace Scripts::Player
