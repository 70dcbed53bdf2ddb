/*
 * Pairs each material slot with a flag telling whether this renderer owns it. Shared setters clear
 * flags, and materials() replaces unowned entries with copies and sets them. Both lists must keep
 * equal length, since they are indexed together.
 */
#include "engine/render/Renderer.h"

#include <utility>

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Behaviour(other), materials_(other.materials_), owned_(other.materials_.size(), false) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // The size is read before the move below empties the argument.
    owned_.assign(materials.size(), false);
    materials_ = std::move(materials);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
        return;
    }
    materials_.front() = std::move(material);
    owned_.front() = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        // Null slots stay unowned, so a shared material assigned there later is still copied.
        if (owned_[i] || !materials_[i]) continue;
        materials_[i] = materials_[i]->Copy();
        owned_[i] = true;
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    // Asking for slot 0 copies the shared materials of all slots, not just the first.
    const auto& own = materials();
    return own.empty() ? nullptr : own.front();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    owned_.assign(materials.size(), true);
    materials_ = std::move(materials);
}

}  // namespace engine
