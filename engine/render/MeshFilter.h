#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Cloneable<MeshFilter, Component> {
public:
    // Shared with every copy of the object; editing it changes all of them.
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
