/*
 * Builds geometry by appending vertices to parallel arrays and indexed triangles to per-sub-mesh
 * lists. Ellipsoid and Lathe generate grids of vertices and join neighbouring rows, while Capsule
 * only prepares a profile for Lathe. Fan and Strip join vertices that already exist. Triangles
 * pass through AddTriangle, which reads stored positions and normals, so vertices must be added
 * first. Build then copies the collected data into a new mesh and leaves the builder unchanged.
 */
#include "app/assets/MeshBuilder.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace app::assets {

using engine::BoneWeight;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv,
                                     const BoneWeight& weight) {
    // The four arrays must grow together, because one index addresses the same vertex in each of
    // them.
    positions_.push_back(position);
    // Unit length gives each corner an equal say when AddTriangle sums the normals; callers such
    // as Ellipsoid pass unnormalised ones.
    normals_.push_back(normal.Normalized());
    uvs_.push_back(uv);
    weights_.push_back(weight);
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // An unknown sub-mesh drops the triangle silently, but the vertex indices are not checked and
    // must already exist.
    if (subMesh < 0 || subMesh >= static_cast<int>(triangles_.size())) return;
    const Vector3 face = Vector3::Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // Collapsed triangles at poles have no direction to check and are skipped altogether.
    if (face.SqrMagnitude() < 1e-14f) return;
    // Corners (0,0,0), (1,0,0), (0,1,0) give the face (0,0,1). If all three normals are (0,0,-1),
    // the dot product is -3 and b and c swap. Moving vertices later through positions() does not
    // repeat this test.
    const Vector3 outward = normals_[a] + normals_[b] + normals_[c];
    if (Vector3::Dot(face, outward) < 0.0f) std::swap(b, c);
    triangles_[static_cast<std::size_t>(subMesh)].push_back({a, b, c, part_});
}

MeshBuilder::Range MeshBuilder::Ellipsoid(int subMesh, const Vector3& center, const Vector3& radii,
                                          const Quaternion& rotation, int rings, int segments, const Weigh& weigh,
                                          const std::function<float(float)>& thetaMax) {
    // Taken before any vertex is added, so first is the index of the solid's first vertex. Each
    // row holds segments + 1 vertices because the seam is stored twice, with u = 0 and u = 1: 8
    // rings and 12 segments give 9 * 13 = 117.
    const Range range{vertexCount(), static_cast<std::uint32_t>((rings + 1) * (segments + 1))};
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * engine::Mathf::PI;
            // The limit is asked for per column, so thetaMax should return the same value at 0 and
            // 2 pi or the seam's two edges will not meet.
            const float limit = thetaMax ? thetaMax(phi) : engine::Mathf::PI;
            const float theta = v * limit;
            const Vector3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const Vector3 local = Vector3::Scale(unit, radii);
            // Dividing by the radii, rather than multiplying, keeps the normal perpendicular to a
            // stretched surface. No radius may be zero.
            const Vector3 normal(unit.x / radii.x, unit.y / radii.y, unit.z / radii.z);
            const Vector3 position = center + rotation * local;
            AddVertex(position, rotation * normal, Vector2(u, 1.0f - v), weigh(position, v));
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // With 12 segments, row 1 and column 2 give offset 15, and b lies one row further at
            // 28. At the top pole a and a + 1 coincide, so the first triangle of each quad is
            // dropped and the second remains.
            const std::uint32_t a = range.first + static_cast<std::uint32_t>(i * (segments + 1) + j);
            const std::uint32_t b = a + static_cast<std::uint32_t>(segments + 1);
            AddTriangle(subMesh, a, b, a + 1);
            AddTriangle(subMesh, a + 1, b, b + 1);
        }
    }
    return range;
}

MeshBuilder::Range MeshBuilder::Lathe(int subMesh, const Vector3& from, const Vector3& to,
                                      const std::vector<ProfilePoint>& profile, int segments, const Weigh& weigh,
                                      float depth, const Vector3& sideHint) {
    const Vector3 axis = (to - from).Normalized();
    const float length = Vector3::Distance(from, to);
    Vector3 side = Vector3::ProjectOnPlane(sideHint, axis).Normalized();
    // A hint parallel to the axis projects to nothing; 0.5 separates that zero vector from a unit
    // one.
    if (side.SqrMagnitude() < 0.5f) side = Vector3::ProjectOnPlane(Vector3::forward, axis).Normalized();
    const Vector3 other = Vector3::Cross(axis, side);
    const float first = profile.empty() ? 0.0f : profile.front().along;
    const float last = profile.empty() ? 1.0f : profile.back().along;
    const Range range{vertexCount(), static_cast<std::uint32_t>(profile.size() * static_cast<std::size_t>(segments + 1))};
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        // Profile distances are in model units, so they are divided by the length for weighting.
        // Cap points beyond either end are clamped to 0 or 1 and weighted like that end.
        const float along = length > 0.0f ? engine::Mathf::Clamp01(p.along / length) : 0.0f;
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * engine::Mathf::PI;
            const Vector3 radial = side * std::cos(phi) + other * (std::sin(phi) * depth);
            // The squeeze is inverted for the normal, so depth must not be zero. Normalising this
            // part before blending preserves the profile's axial to radial proportion.
            const Vector3 radialNormal = side * std::cos(phi) + other * (std::sin(phi) / depth);
            const Vector3 position = from + axis * p.along + radial * p.radius;
            const Vector3 normal = axis * p.normalAlong + radialNormal.Normalized() * p.normalRadial;
            // Texture v spans the whole profile, caps included: a tube of length 1 with caps of
            // radius 0.1 runs from -0.1 to 1.1, so its wall starts at v = 0.1 / 1.2, about 0.083.
            const float v = last > first ? (p.along - first) / (last - first) : 0.0f;
            AddVertex(position, normal, Vector2(u, v), weigh(position, along));
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const std::uint32_t a = range.first + static_cast<std::uint32_t>(i * static_cast<std::size_t>(segments + 1)) +
                                    static_cast<std::uint32_t>(j);
            const std::uint32_t b = a + static_cast<std::uint32_t>(segments + 1);
            AddTriangle(subMesh, a, b, a + 1);
            AddTriangle(subMesh, a + 1, b, b + 1);
        }
    }
    return range;
}

MeshBuilder::Range MeshBuilder::Capsule(int subMesh, const Vector3& a, const Vector3& b, float ra, float rb,
                                        int segments, const Weigh& weigh, bool capA, bool capB, float depth,
                                        const Vector3& sideHint) {
    constexpr int kCapRings = 4;
    const float length = Vector3::Distance(a, b);
    // The side wall's normal leans towards the thinner end so a tapered tube shades smoothly.
    const float lean = length > 0.0f ? std::atan2(ra - rb, length) : 0.0f;
    std::vector<ProfilePoint> profile;
    if (capA) {
        // Runs from the pole at -90 degrees and stops short of 0, where the wall's own ring takes
        // over; the other cap starts at k = 1 for the same reason. Both caps make 4 + 2 + 4 = 10
        // profile points.
        for (int k = 0; k < kCapRings; ++k) {
            const float alpha = -engine::Mathf::PI * 0.5f + engine::Mathf::PI * 0.5f * static_cast<float>(k) / kCapRings;
            profile.push_back({ra * std::sin(alpha), ra * std::cos(alpha), std::sin(alpha), std::cos(alpha)});
        }
    }
    profile.push_back({0.0f, ra, std::sin(lean), std::cos(lean)});
    profile.push_back({length, rb, std::sin(lean), std::cos(lean)});
    if (capB) {
        for (int k = 1; k <= kCapRings; ++k) {
            const float alpha = engine::Mathf::PI * 0.5f * static_cast<float>(k) / kCapRings;
            profile.push_back({length + rb * std::sin(alpha), rb * std::cos(alpha), std::sin(alpha), std::cos(alpha)});
        }
    }
    return Lathe(subMesh, a, b, profile, segments, weigh, depth, sideHint);
}

void MeshBuilder::Fan(int subMesh, std::uint32_t centre, std::uint32_t firstRing, std::uint32_t ringCount) {
    for (std::uint32_t k = 0; k < ringCount; ++k) {
        // The modulo closes the ring: with three vertices the last triangle joins 2 back to 0.
        AddTriangle(subMesh, centre, firstRing + k, firstRing + (k + 1) % ringCount);
    }
}

void MeshBuilder::Strip(int subMesh, std::uint32_t firstRowA, std::uint32_t firstRowB, std::uint32_t count) {
    // Writing k + 1 < count avoids unsigned wrap-around when count is 0. The ends are not joined,
    // so 4 vertices per row give 3 quads.
    for (std::uint32_t k = 0; k + 1 < count; ++k) {
        AddTriangle(subMesh, firstRowA + k, firstRowB + k, firstRowA + k + 1);
        AddTriangle(subMesh, firstRowA + k + 1, firstRowB + k, firstRowB + k + 1);
    }
}

std::vector<std::uint32_t> MeshBuilder::Triangles(int subMesh, const std::function<bool(int)>& keep) const {
    std::vector<std::uint32_t> out;
    if (subMesh < 0 || subMesh >= static_cast<int>(triangles_.size())) return out;
    const auto& list = triangles_[static_cast<std::size_t>(subMesh)];
    out.reserve(list.size() * 3);
    for (const Triangle& t : list) {
        // Only triangles are filtered; the indices still refer to the full vertex list.
        if (keep && !keep(t.part)) continue;
        out.push_back(t.a);
        out.push_back(t.b);
        out.push_back(t.c);
    }
    return out;
}

int MeshBuilder::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& list : triangles_) count += list.size();
    return static_cast<int>(count);
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(positions_);
    mesh->SetNormals(normals_);
    mesh->SetUVs(uvs_);
    mesh->SetSubMeshCount(static_cast<int>(triangles_.size()));
    // Empty sub-meshes are set too, so sub-mesh numbers match the builder's.
    for (int s = 0; s < static_cast<int>(triangles_.size()); ++s) mesh->SetTriangles(Triangles(s), s);
    return mesh;
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name, std::vector<engine::Matrix4x4> bindposes) const {
    auto mesh = Build(std::move(name));
    mesh->SetBoneWeights(weights_);
    mesh->SetBindposes(std::move(bindposes));
    return mesh;
}

}  // namespace app::assets
