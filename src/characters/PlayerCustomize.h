#pragma once
// The appearance component on every character model: turns a CharacterData record into the
// model's look (skin, hair style and colour, outfit, eye colour, face weights, voice pitch) and
// carries the per-character facts other systems read (room, whether it is shown, head point).
// The model owns its copies of the skin, eye and hair materials; shared materials of the
// catalogue and the template are never written.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/characters/CharacterBodyObject.h"
#include "src/characters/CharacterCustomizeAble.h"
#include "src/data/CharacterData.h"

namespace Scripts::NPC {
class NPCBehaviour;
}

namespace Scripts::Player {

class CharacterCreator;
class PlayerMovement;

class PlayerCustomize : public engine::Cloneable<PlayerCustomize> {
public:
    // The face blend shapes that records drive, by index on every body mesh of the catalogue.
    static constexpr int kEyeOutShape = 5;
    static constexpr int kBrowOutShape = 8;
    static constexpr int kEyeInShape = 9;
    static constexpr int kSmileShape = 19;
    static constexpr int kCloseEyeShape = 24;
    static constexpr int kBrowInShape = 33;

    PlayerCustomize() = default;
    // A copy shares its original's materials until it colours itself, so it starts as a model that
    // has copied nothing yet: its first colour makes its own copies. Its record is its own copy
    // of the original's, never the same object.
    PlayerCustomize(const PlayerCustomize& other);

    // Set on the template.
    engine::Ref<engine::SkinnedMeshRenderer> body;
    // The worn pieces, siblings of the body bound to the same skeleton; LoadBody replaces them.
    std::vector<engine::Ref<engine::GameObject>> outfitsItems;
    engine::Ref<engine::GameObject> hair;
    // The skin and eye materials the body's slots use; replaced by this model's copies once.
    std::vector<std::shared_ptr<engine::Material>> skinMaterials;
    std::vector<std::shared_ptr<engine::Material>> eyeMaterials;
    // This model's copies of the current hair materials.
    std::vector<std::shared_ptr<engine::Material>> hairMaterials;
    // Filled in by the movement and conversation systems when those components exist.
    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<Scripts::NPC::NPCBehaviour> npc;
    engine::Ref<engine::AudioSource> voiceSource;
    bool hasSetupBodyMats = false;
    bool hasSetupHairMats = false;
    // A point at the head, for placing speech bubbles on screen.
    engine::Ref<engine::Transform> headPos;
    // True while this character's room is the one being shown.
    bool isActive = false;
    // The room this character lives in, or none.
    engine::Ref<engine::GameObject> roomObject;
    // The record applied last, held by reference: after a load it is the very record of the save
    // document, and the character creator edits it in place. Null on a model that never had one.
    std::shared_ptr<Scripts::Data::CharacterData> characterData;

    // The appearance catalogue the record's indices point into is the one the character creator
    // of the menu switcher holds (Catalogue() reads it there). This field is set on the template
    // by the scene builder to the same catalogue and is read only where there is no menu switcher
    // with a creator (tests, tools).
    std::shared_ptr<const Scripts::Data::CharacterCustomizeAble> customizeAble;

    // -1 without a room, else the room object's position among its siblings.
    int roomIndex() const;

    void Start() override;

    // Applies the whole record and keeps that record object as characterData; none installs a new
    // default record and keeps the look. Indices outside the catalogue leave that part of the look
    // as it is (with a warning) and the rest is applied.
    void LoadCharacter(const std::shared_ptr<Scripts::Data::CharacterData>& data);
    // A new record object holding these values, then as above.
    void LoadCharacter(const Scripts::Data::CharacterData& data);
    void LoadSkinColor(const engine::Color& skinColor);
    void LoadEyeColor(const engine::Color& eyeColor);
    // Takes the template's mesh and materials and keeps the current hair colour.
    void LoadHair(const engine::GameObject* hairTemplate);
    void LoadHairColor(const engine::Color& hairColor);
    // Swaps the body mesh and replaces every worn piece by copies of the outfit's pieces.
    void LoadBody(const Scripts::Data::CharacterBodyObject& outfit);
    void SetBlendShape(int index, float value);
    void SetVoicePitch(float value);

    // "#" + text parsed as an HTML colour (3, 4, 6 or 8 hex digits); anything else is opaque white.
    static engine::Color GetColorHTML(const std::optional<std::string>& colorHex);
    // One worn piece: a copy of the template renderer's object beside the body (keeping its
    // skeleton binding) that takes the source piece's mesh and materials, named by its sibling
    // position.
    engine::SkinnedMeshRenderer* CloneSMR(const engine::SkinnedMeshRenderer* smr,
                                          const engine::SkinnedMeshRenderer* _smr);
    // Replaces matsReplace's entries by copies and puts each copy into every slot of the renderer
    // whose material name it contains.
    static void SetupMats(std::vector<std::shared_ptr<engine::Material>>& matsReplace,
                          engine::SkinnedMeshRenderer* smr);
    // Once per model: copies of the skin, then the eye materials into the body's slots.
    void SetupMats();

    // The menu switcher's character creator, lent by the game above this folder (src/game) when
    // it wakes; unset, there is no game.
    static inline std::function<CharacterCreator*()> menuCreator;

private:
    const Scripts::Data::CharacterCustomizeAble* Catalogue() const;
    engine::SkinnedMeshRenderer* HairRenderer() const;
    std::string Who() const;
};

}  // namespace Scripts::Player
