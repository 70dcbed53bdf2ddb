#pragma once
// Collects the vertices and triangles of a procedural mesh, one triangle list per sub-mesh, and
// turns them into an engine Mesh, skinned (characters) or not (room pieces, see PropMeshBuilder).
// Triangles face outwards whatever order a solid produces them in, so solids never show their
// inside. The round solids of characters (ellipsoids, capsules, lathed profiles, fans) are here;
// parts (named triangle groups per sub-mesh) let an outfit's body mesh leave out what its
// clothes cover.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/BoneWeight.h"
#include "engine/render/Mesh.h"

namespace app::assets {

class MeshBuilder {
public:
    // Weights a vertex by where it is (model space) and how far along its solid it lies (0..1).
    using Weigh = std::function<engine::BoneWeight(const engine::Vector3& position, float along)>;

    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // One point of a lathe profile: distance along the axis, radius, and the outward normal as
    // (axial, radial) components.
    struct ProfilePoint {
        float along;
        float radius;
        float normalAlong;
        float normalRadial;
    };

    explicit MeshBuilder(int subMeshCount) : triangles_(static_cast<std::size_t>(subMeshCount)) {}

    // Triangles added from now on belong to this part (0 until set).
    void SetPart(int part) { part_ = part; }

    std::uint32_t AddVertex(const engine::Vector3& position, const engine::Vector3& normal,
                            const engine::Vector2& uv, const engine::BoneWeight& weight);
    // Reorders the corners if needed so the triangle faces along its corners' normals.
    void AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // A closed ellipsoid, rotated, with its axes' half-lengths in radii. thetaMax (radians from
    // the top pole, per azimuth) cuts it open below a line, for caps and hair.
    Range Ellipsoid(int subMesh, const engine::Vector3& center, const engine::Vector3& radii,
                    const engine::Quaternion& rotation, int rings, int segments, const Weigh& weigh,
                    const std::function<float(float azimuth)>& thetaMax = {});
    // A profile turned around the axis from 'from' to 'to'; 'depth' squeezes the cross-section
    // along the frame's second direction (1 keeps it round).
    Range Lathe(int subMesh, const engine::Vector3& from, const engine::Vector3& to,
                const std::vector<ProfilePoint>& profile, int segments, const Weigh& weigh, float depth = 1.0f,
                const engine::Vector3& sideHint = engine::Vector3::right);
    // A tube from a to b with radii ra, rb, closed by round caps where asked.
    Range Capsule(int subMesh, const engine::Vector3& a, const engine::Vector3& b, float ra, float rb, int segments,
                  const Weigh& weigh, bool capA = true, bool capB = true, float depth = 1.0f,
                  const engine::Vector3& sideHint = engine::Vector3::right);
    // A fan from the centre vertex to a closed ring of ringCount vertices starting at firstRing.
    void Fan(int subMesh, std::uint32_t centre, std::uint32_t firstRing, std::uint32_t ringCount);
    // Two rows of equal length joined into a strip of quads.
    void Strip(int subMesh, std::uint32_t firstRowA, std::uint32_t firstRowB, std::uint32_t count);

    std::vector<engine::Vector3>& positions() { return positions_; }
    const std::vector<engine::Vector3>& positions() const { return positions_; }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(positions_.size()); }

    // The triangles of a sub-mesh, leaving out the parts that 'keep' refuses.
    std::vector<std::uint32_t> Triangles(int subMesh, const std::function<bool(int part)>& keep = {}) const;
    int TriangleCount() const;
    // Everything as one mesh (all parts) without skinning: the weights given are left out.
    std::shared_ptr<engine::Mesh> Build(std::string name) const;
    // Everything as one skinned mesh (all parts), with the given bind poses.
    std::shared_ptr<engine::Mesh> Build(std::string name, std::vector<engine::Matrix4x4> bindposes) const;

private:
    struct Triangle {
        std::uint32_t a, b, c;
        int part;
    };
    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uvs_;
    std::vector<engine::BoneWeight> weights_;
    std::vector<std::vector<Triangle>> triangles_;
    int part_ = 0;
};

}  // namespace app::assets
