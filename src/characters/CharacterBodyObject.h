#pragma once
// One outfit of the appearance catalogue: the body mesh shown with it and the worn pieces put on
// over it. Pieces are template objects (under the scene's inactive template root), each carrying
// one skinned mesh; a character wears copies of them, never the templates themselves.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace Scripts::Data {

struct CharacterBodyObject {
    // Every outfit's body mesh has the same blend shapes at the same indices, so the face weights
    // of a character survive an outfit change.
    std::shared_ptr<engine::Mesh> bodyMask;
    // Put on first; none when the outfit has no top.
    engine::Ref<engine::GameObject> top;
    // Put on second; may be none.
    engine::Ref<engine::GameObject> under;
    // Further pieces in the order they are put on. Absent and empty both mean no further pieces.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> items;
};

}  // namespace Scripts::Data
