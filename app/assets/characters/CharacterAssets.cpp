/*
 * Builds the objects behind character looks in two stages. The catalogue stage makes template
 * objects that hold only a mesh and materials, and records them in lists whose positions are the
 * look's indices. The character stage reads entry 0 of those lists and puts the same meshes and
 * materials on fresh renderers tied to one newly built skeleton, then hands the renderers,
 * materials and catalogue to PlayerCustomize. The catalogue therefore has to be filled before the
 * character is built from it. Without one, the character still gets its skeleton, renderers and
 * wiring, but no body, hair or clothing meshes.
 */
#include "app/assets/characters/CharacterAssets.h"

#include "app/assets/characters/CharacterAnimation.h"
#include "app/assets/characters/CharacterFace.h"
#include "app/assets/characters/CharacterRig.h"
#include "app/assets/characters/CharacterWardrobe.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/characters/PlayerCustomize.h"
#include "src/voice/MouthMovement.h"

namespace app::assets {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::SkinnedMeshRenderer;
using engine::Transform;
using Scripts::Data::CharacterBodyObject;
using Scripts::Data::CharacterCustomizeAble;
using Wardrobe = CharacterWardrobe;

namespace {

constexpr Color kHairBrown = CharacterAssets::kStartHairColor;
constexpr Color kEyeBrown = CharacterAssets::kStartEyeColor;

// Keeps the order of piece.materials, so entry i of that list becomes material slot i of the
// renderer.
std::vector<std::shared_ptr<Material>> MaterialsOf(const Wardrobe::Piece& piece) {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& [name, color] : piece.materials) out.push_back(std::make_shared<Material>(name, color, "Toon"));
    return out;
}

// The renderer gets no bones here; a piece is tied to a skeleton only when its mesh is put on a
// renderer from BoundRenderer.
GameObject* PieceTemplate(Transform* parent, const std::string& name, const Wardrobe::Piece& piece) {
    GameObject* go = GameObject::Create(name, parent);
    auto* renderer = go->AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(piece.mesh);
    renderer->SetSharedMaterials(MaterialsOf(piece));
    return go;
}

// A renderer beside the body, bound to the character's skeleton.
SkinnedMeshRenderer* BoundRenderer(Transform* model, const std::string& name,
                                   const std::vector<engine::Ref<Transform>>& bones) {
    GameObject* go = GameObject::Create(name, model);
    auto* renderer = go->AddComponent<SkinnedMeshRenderer>();
    renderer->bones = bones;
    // bones must be the full list from BuildSkeleton, because it is indexed by the
    // CharacterRig::Bone values.
    renderer->rootBone = bones[CharacterRig::Hips];
    return renderer;
}

// Passing true lets the search include inactive objects, which is needed because the catalogue's
// templates sit under an inactive root. An empty reference gives null, so callers have to test the
// result.
const SkinnedMeshRenderer* RendererOf(const engine::Ref<GameObject>& go) {
    return go ? go->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
}

}  // namespace

std::vector<std::string> CharacterAssets::BlendShapeNames() {
    std::vector<std::string> names;
    for (const auto& shape : CharacterFace::Shapes()) names.emplace_back(shape.name);
    return names;
}

const std::vector<std::string>& CharacterAssets::OutfitNames() {
    // The order must match the index passed to each outfit call in BuildCatalogue, which uses
    // these names for the body meshes.
    static const std::vector<std::string> names = {"Everyday", "Overalls", "Sundress", "Hoodie", "Sporty", "Cozy"};
    return names;
}

std::shared_ptr<CharacterCustomizeAble> CharacterAssets::BuildCatalogue(Transform* templateRoot) {
    auto catalogue = std::make_shared<CharacterCustomizeAble>();
    GameObject* root = GameObject::Create("CharacterCatalogue", templateRoot);
    // Templates never draw or run, even under a parent that happens to be active.
    root->SetActive(false);

    // Entry 0 is also the skin colour the character template starts with.
    catalogue->skinColors = {
        {1.00f, 0.88f, 0.80f}, {0.98f, 0.80f, 0.69f}, {0.94f, 0.73f, 0.58f}, {0.85f, 0.62f, 0.45f},
        {0.75f, 0.55f, 0.38f}, {0.60f, 0.41f, 0.28f}, {0.45f, 0.30f, 0.20f}, {0.33f, 0.22f, 0.15f},
        {0.68f, 0.82f, 0.96f}, {0.72f, 0.92f, 0.78f},
    };

    Transform* hairRoot = GameObject::Create("Hair", root->transform())->transform();
    const auto& styles = Wardrobe::HairStyleNames();
    // The same i picks the name, the mesh and the place in hairObjects, so a style has one index
    // throughout.
    for (int i = 0; i < static_cast<int>(styles.size()); ++i) {
        GameObject* go = GameObject::Create(styles[static_cast<std::size_t>(i)], hairRoot);
        auto* renderer = go->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(Wardrobe::HairMesh(i));
        // A separate material for each style, all starting from the same colour.
        renderer->SetSharedMaterial(std::make_shared<Material>(kHairMaterial, kHairBrown, "Toon"));
        catalogue->hairObjects.emplace_back(go);
    }

    Transform* pieces = GameObject::Create("Outfits", root->transform())->transform();
    auto piece = [pieces](const char* name, const Wardrobe::Piece& p) { return engine::Ref<GameObject>(PieceTemplate(pieces, name, p)); };
    const Color white{0.97f, 0.97f, 0.95f};
    // Made ahead of the outfits because outfits 0 and 1 both list this one template.
    const auto sneakers = piece("Sneakers", Wardrobe::Sneakers({0.92f, 0.32f, 0.30f}, white));

    const Wardrobe::Body body;
    using P = Wardrobe::BodyPart;
    const std::uint32_t arms = P::UpperArmsPart | P::LowerArmsPart;
    const std::uint32_t legs = P::UpperLegsPart | P::LowerLegsPart;
    // index only selects the name; the outfit's place in bodyObjects comes from the order of the
    // calls. They must run from 0 upwards without gaps for names and outfits to agree.
    auto outfit = [&](std::size_t index, std::uint32_t hidden, engine::Ref<GameObject> top, engine::Ref<GameObject> under,
                      std::optional<std::vector<engine::Ref<GameObject>>> items) {
        CharacterBodyObject o;
        // hidden is the set of body parts the clothes cover, so each outfit has its own body mesh.
        // Outfit 0 passes torso and pelvis and gets "Body_Everyday".
        o.bodyMask = body.MeshFor(hidden, "Body_" + OutfitNames()[index]);
        o.top = std::move(top);
        o.under = std::move(under);
        o.items = std::move(items);
        catalogue->bodyObjects.push_back(std::move(o));
    };
    outfit(0, P::TorsoPart | P::PelvisPart, piece("TShirt", Wardrobe::TShirt({0.96f, 0.50f, 0.42f})),
           piece("Shorts", Wardrobe::Shorts({0.30f, 0.43f, 0.66f})), std::vector{sneakers});
    // The long sleeves and full legs add arms and legs to the hidden parts, unlike the T-shirt and
    // shorts of outfit 0.
    outfit(1, P::TorsoPart | P::PelvisPart | arms | legs, piece("LongSleeveShirt", Wardrobe::LongSleeveShirt({0.97f, 0.93f, 0.80f})),
           piece("Overalls", Wardrobe::Overalls({0.27f, 0.47f, 0.78f}, {0.95f, 0.80f, 0.30f})),
           std::vector{piece("Cap", Wardrobe::Cap({0.98f, 0.80f, 0.25f})), sneakers});
    // A dress is a single piece: it goes in the under slot and top stays null, so readers of an
    // outfit must accept a missing top.
    outfit(2, P::TorsoPart | P::PelvisPart, nullptr, piece("Dress", Wardrobe::Dress({0.99f, 0.84f, 0.38f})),
           std::vector{piece("Bow", Wardrobe::Bow({0.96f, 0.48f, 0.66f})), piece("Sandals", Wardrobe::Sandals({0.62f, 0.42f, 0.26f}))});
    // items is present but empty here, whereas outfit 4 has no items value at all; code reading
    // items must handle both. The element type is spelled out because an empty list gives nothing
    // to deduce it from.
    outfit(3, P::TorsoPart | P::PelvisPart | arms | legs,
           piece("Hoodie", Wardrobe::Hoodie({0.42f, 0.72f, 0.52f}, white)),
           piece("Trousers", Wardrobe::Trousers({0.36f, 0.36f, 0.42f})), std::vector<engine::Ref<GameObject>>{});
    outfit(4, P::TorsoPart | P::PelvisPart, piece("TankTop", Wardrobe::TankTop({0.90f, 0.27f, 0.32f})),
           piece("SportShorts", Wardrobe::Shorts({0.16f, 0.16f, 0.20f})), std::nullopt);
    outfit(5, P::TorsoPart | P::PelvisPart | arms, piece("Sweater", Wardrobe::Sweater({0.58f, 0.47f, 0.78f})),
           piece("Skirt", Wardrobe::Skirt({0.78f, 0.32f, 0.33f})),
           std::vector{piece("Scarf", Wardrobe::Scarf(white)), piece("Glasses", Wardrobe::Glasses({0.16f, 0.13f, 0.12f}))});
    return catalogue;
}

GameObject* CharacterAssets::BuildCharacterTemplate(Transform* templateRoot,
                                                    std::shared_ptr<const CharacterCustomizeAble> catalogue) {
    GameObject* character = GameObject::Create("Character", templateRoot);
    Transform* model = character->transform();
    auto* customize = character->AddComponent<Scripts::Player::PlayerCustomize>();
    // Every copy (the start menu's model, the house's characters, the creator's) breathes at rest
    // and talks while its "Talk" is on.
    CharacterAnimation::AddTo(character);

    // Built before any renderer, since the body, hair and worn pieces all bind to this one list of
    // bones.
    const auto bones = CharacterRig::BuildSkeleton(GameObject::Create("Armature", model)->transform());
    Transform* head = bones[CharacterRig::Head].get();

    // Falls back to white when there is no catalogue or it has no skin colours. The pointer is
    // kept because the same material goes into the body's slot and into skinMaterials below.
    const std::shared_ptr<Material> skin =
        std::make_shared<Material>(kSkinMaterial, catalogue && !catalogue->skinColors.empty() ? catalogue->skinColors[0] : Color::white, "Toon");
    const std::shared_ptr<Material> iris = std::make_shared<Material>(kIrisMaterial, kEyeBrown, "Toon");
    SkinnedMeshRenderer* body = BoundRenderer(model, "Body", bones);
    // The position in this list is the slot number: skin 0, sclera 1, iris 2, pupil 3, brow 4,
    // mouth 5. The sub-meshes of the catalogue's body meshes have to follow the same order.
    body->SetSharedMaterials({skin, std::make_shared<Material>(kScleraMaterial, Color(0.98f, 0.98f, 0.98f), "Toon"), iris,
                              std::make_shared<Material>(kPupilMaterial, Color(0.08f, 0.06f, 0.07f), "Toon"),
                              std::make_shared<Material>(kBrowMaterial, Color(0.25f, 0.16f, 0.11f), "Toon"),
                              std::make_shared<Material>(kMouthMaterial, Color(0.55f, 0.18f, 0.22f), "Toon")});

    // Created even when there is no hair style to show, because customize->hair is set from it
    // below.
    SkinnedMeshRenderer* hair = BoundRenderer(model, "Hair", bones);
    if (catalogue && !catalogue->hairObjects.empty()) {
        if (const SkinnedMeshRenderer* style = RendererOf(catalogue->hairObjects[0])) {
            hair->SetSharedMesh(style->sharedMesh());
            hair->SetSharedMaterials(style->sharedMaterials());
        }
    }

    // Worn pieces are named by their sibling position, the way PlayerCustomize names the pieces
    // it puts on later.
    if (catalogue && !catalogue->bodyObjects.empty()) {
        const CharacterBodyObject& first = catalogue->bodyObjects[0];
        body->SetSharedMesh(first.bodyMask);
        // Top may be null, and the loop skips it along with any piece that has no renderer.
        std::vector<engine::Ref<GameObject>> worn = {first.top, first.under};
        if (first.items) worn.insert(worn.end(), first.items->begin(), first.items->end());
        for (const auto& piece : worn) {
            const SkinnedMeshRenderer* source = RendererOf(piece);
            if (!source) continue;
            // childCount is read before the new child exists, so it equals the index that child
            // will get. With Armature, Body and Hair as children 0 to 2, the first outfit's
            // T-shirt, shorts and sneakers become "3", "4" and "5".
            SkinnedMeshRenderer* renderer = BoundRenderer(model, std::to_string(model->childCount()), bones);
            renderer->SetSharedMesh(source->sharedMesh());
            renderer->SetSharedMaterials(source->sharedMaterials());
            // Recorded so that PlayerCustomize knows which objects are the currently worn pieces.
            customize->outfitsItems.emplace_back(renderer->gameObject());
        }
    } else {
        engine::LogWarning("Character template built without an appearance catalogue: it has no body mesh");
    }

    // A child of the head bone, like "Voice" below, so both follow the head when it is animated;
    // their offsets are measured from that bone.
    Transform* headPos = GameObject::Create("HeadPos", head)->transform();
    headPos->SetLocalPosition({0.0f, 0.52f, 0.0f});
    GameObject* voice = GameObject::Create("Voice", head);
    voice->transform()->SetLocalPosition({0.0f, 0.12f, 0.1f});
    auto* voiceSource = voice->AddComponent<engine::AudioSource>();

    customize->body = body;
    customize->hair = hair->gameObject();
    // These are the same material objects as in the body's slots 0 and 2, not copies.
    customize->skinMaterials = {skin};
    customize->eyeMaterials = {iris};
    customize->voiceSource = voiceSource;
    customize->headPos = headPos;
    // The move empties the local pointer, so every read of the catalogue has to come before this
    // line.
    customize->customizeAble = std::move(catalogue);
    // The face moves with the voice it hears from its own output, and blinks.
    Scripts::Voice::MouthMovement::AddTo(character, voiceSource, body);
    return character;
}

}  // namespace app::assets
