#pragma once
// The meshes of the character catalogue, built in code on CharacterRig's skeleton: the body (one
// per outfit, leaving out what that outfit covers), the hair styles and the worn pieces. Meshes
// only; CharacterAssets makes the objects and materials around them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace app::assets {

class CharacterWardrobe {
public:
    // Groups of the body's skin that clothes can cover.
    enum BodyPart : std::uint32_t {
        HeadPart = 1u << 0,
        NeckPart = 1u << 1,
        TorsoPart = 1u << 2,
        PelvisPart = 1u << 3,
        UpperArmsPart = 1u << 4,
        LowerArmsPart = 1u << 5,
        HandsPart = 1u << 6,
        UpperLegsPart = 1u << 7,
        LowerLegsPart = 1u << 8,
        FeetPart = 1u << 9,
    };

    // Material slots of every body mesh, in sub-mesh order.
    enum BodySlot { SkinSlot, ScleraSlot, IrisSlot, PupilSlot, BrowSlot, MouthSlot, kBodySlotCount };

    // The body with all its blend shapes, built once; BodyFor makes the per-outfit meshes from it.
    class Body {
    public:
        Body();
        // A body mesh that leaves out the skin of the hidden parts (a BodyPart mask). Vertices and
        // blend shapes are the same for every mask, so face weights carry over between outfits.
        std::shared_ptr<engine::Mesh> MeshFor(std::uint32_t hiddenParts, const std::string& name) const;

    private:
        std::shared_ptr<engine::Mesh> full_;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> skinByPart_;
    };

    // A mesh with its materials' names and colours, slot by slot.
    struct Piece {
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<std::pair<std::string, engine::Color>> materials;
    };

    static const std::vector<std::string>& HairStyleNames();
    // One hair style by index of HairStyleNames(); a single "CH_Hair" material slot.
    static std::shared_ptr<engine::Mesh> HairMesh(int style);

    // Worn pieces. Each uses one or two material slots in the colours given.
    static Piece TShirt(const engine::Color& cloth);
    static Piece TankTop(const engine::Color& cloth);
    static Piece LongSleeveShirt(const engine::Color& cloth);
    static Piece Hoodie(const engine::Color& cloth, const engine::Color& trim);
    static Piece Sweater(const engine::Color& cloth);
    static Piece Shorts(const engine::Color& cloth);
    static Piece Trousers(const engine::Color& cloth);
    static Piece Overalls(const engine::Color& cloth, const engine::Color& buttons);
    static Piece Dress(const engine::Color& cloth);
    static Piece Skirt(const engine::Color& cloth);
    static Piece Sneakers(const engine::Color& upper, const engine::Color& sole);
    static Piece Sandals(const engine::Color& strap);
    static Piece Cap(const engine::Color& cloth);
    static Piece Bow(const engine::Color& ribbon);
    static Piece Scarf(const engine::Color& wool);
    static Piece Glasses(const engine::Color& frame);
};

}  // namespace app::assets
