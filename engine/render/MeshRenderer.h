#pragma once
// Draws the mesh of the MeshFilter on the same object, unskinned, with the renderer's materials.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    // The MeshFilter's mesh on this object, or null.
    Mesh* mesh() const;
};

}  // namespace engine
