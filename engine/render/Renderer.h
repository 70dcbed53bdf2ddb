#pragma once
// The common part of every component that draws geometry: the material of each sub-mesh slot.
// Materials are shared assets; materials() hands out this renderer's own copies (made once per
// slot, the first time they are asked for) so recolouring one renderer never touches another.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
public:
    Renderer() = default;
    // A copied renderer shares its original's materials but owns none of them: asking the copy
    // for materials() makes copies of its own.
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer&) = delete;

    // The list as assigned, possibly shared with other renderers. Slot i draws sub-mesh i.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Slot 0, or null without materials.
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own materials: any slot still holding a shared material gets a copy first.
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    // Assigned materials count as this renderer's own (no further copy is made of them).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

}  // namespace engine
