#pragma once
// The solids of furniture (boxes, rounded boxes, cylinders and cones, panels, ellipsoids), one
// triangle list per material slot, built into an engine Mesh. The vertices and triangles go into
// a MeshBuilder, which makes every triangle face along its vertices' normals; unlike characters,
// the mesh has flat-faced solids and no skinning: room pieces never bend.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/assets/MeshBuilder.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace app::assets {

class PropMeshBuilder {
public:
    explicit PropMeshBuilder(int subMeshCount) : mesh_(subMeshCount < 1 ? 1 : subMeshCount) {}

    // A box with sharp edges: four vertices of its own per face so each face shades flat.
    void Box(int subMesh, const engine::Vector3& center, const engine::Vector3& size,
             const engine::Quaternion& rotation = engine::Quaternion::identity);
    // A box whose edges and corners are rounded with the radius (clamped to half the smallest
    // side); roundSteps is the number of facets per quarter of a rounded edge, halved (1 or 2
    // reads well at room scale).
    void RoundedBox(int subMesh, const engine::Vector3& center, const engine::Vector3& size, float radius,
                    int roundSteps = 1, const engine::Quaternion& rotation = engine::Quaternion::identity);
    // A round solid from 'from' to 'to' whose radius goes from radiusFrom to radiusTo (a cone
    // when one is zero), smooth along its side and closed by flat caps where asked.
    void Cylinder(int subMesh, const engine::Vector3& from, const engine::Vector3& to, float radiusFrom, float radiusTo,
                  int segments, bool capFrom = true, bool capTo = true);
    // A flat rectangle around the centre spanning +-halfU and +-halfV, seen from the side the
    // normal points to: one quad where a thin box would spend six.
    void Panel(int subMesh, const engine::Vector3& center, const engine::Vector3& halfU, const engine::Vector3& halfV,
               const engine::Vector3& normal);
    // An ellipsoid with the given half-lengths along x, y and z.
    void Sphere(int subMesh, const engine::Vector3& center, const engine::Vector3& radii, int rings, int segments);

    int triangleCount() const { return mesh_.TriangleCount(); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    std::uint32_t AddVertex(const engine::Vector3& position, const engine::Vector3& normal, const engine::Vector2& uv);
    void AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void AddQuad(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    MeshBuilder mesh_;
};

}  // namespace app::assets
