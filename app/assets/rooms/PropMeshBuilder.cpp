/*
 * Turns each solid into vertices and triangles appended to one shared mesh_, so a piece made of
 * many solids ends up as a single mesh. A solid notes the index of its first vertex and reaches
 * its others by their offset from it, which holds only while nothing else adds vertices in
 * between. Quads pass through AddQuad and AddTriangle to the mesh builder, and Build turns what
 * has been gathered into the engine's mesh.
 */
#include "app/assets/rooms/PropMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace app::assets {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The index must be 0, 1 or 2, and the other two components rely on a default Vector3 being zero.
Vector3 Axis(int index) {
    Vector3 axis;
    axis[index] = 1.0f;
    return axis;
}

// Two directions perpendicular to the axis and to each other.
void Frame(const Vector3& axis, Vector3& side, Vector3& other) {
    // The cross product shrinks to nothing when the hint is parallel to the axis, so a steep axis
    // takes right instead of up. For the axis (0, 1, 0) the side becomes (0, 0, 1) and the other
    // direction (1, 0, 0). The axis must have unit length, or the second cross product would not.
    const Vector3 hint = std::abs(axis.y) < 0.9f ? Vector3::up : Vector3::right;
    side = Vector3::Cross(hint, axis).Normalized();
    other = Vector3::Cross(axis, side);
}

// Sample positions along one side of a rounded box, from -half to +half. The rounded bands are
// spaced by equal angles of the arc, so the facets of an edge are even however it is cut.
std::vector<float> RoundedSamples(float half, float radius, int steps) {
    // Gives 2 * steps + 2 positions in rising order. With half 0.5, radius 0.1 and two steps they
    // are -0.5, -0.441, -0.4, 0.4, 0.441 and 0.5: the tangent of 22.5 degrees is 0.414 and that of
    // 45 degrees is 1, so the ends land on the half-length. Each face covers 45 degrees of an edge
    // and its neighbour the rest. When the radius equals half, the two middle samples coincide.
    const float inner = half - radius;
    std::vector<float> samples;
    for (int k = steps; k >= 1; --k)
        samples.push_back(-(inner + radius * std::tan(static_cast<float>(k) / static_cast<float>(steps) * 0.25f * engine::Mathf::PI)));
    samples.push_back(-inner);
    samples.push_back(inner);
    for (int k = 1; k <= steps; ++k)
        samples.push_back(inner + radius * std::tan(static_cast<float>(k) / static_cast<float>(steps) * 0.25f * engine::Mathf::PI));
    return samples;
}

}  // namespace

std::uint32_t PropMeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    return mesh_.AddVertex(position, normal, uv, engine::BoneWeight{});
}

// Slivers where a rounded band or a cone's tip collapses have no area; the builder drops them.
void PropMeshBuilder::AddTriangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_.AddTriangle(subMesh, a, b, c);
}

// The corners must follow one another round the rim, since the two triangles share the diagonal
// from a to c; a crossed order would fold the quad.
void PropMeshBuilder::AddQuad(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(subMesh, a, b, c);
    AddTriangle(subMesh, a, c, d);
}

// Works in the box's own axes and applies the rotation about the centre last. For each axis the
// next two in cyclic order span the face, so x takes y and z. The six faces give 24 vertices and
// 12 triangles.
void PropMeshBuilder::Box(int subMesh, const Vector3& center, const Vector3& size, const Quaternion& rotation) {
    const Vector3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 u = Axis((axis + 1) % 3);
        const Vector3 v = Axis((axis + 2) % 3);
        const float hu = half[(axis + 1) % 3];
        const float hv = half[(axis + 2) % 3];
        for (float sign : {-1.0f, 1.0f}) {
            const Vector3 normal = Axis(axis) * sign;
            const Vector3 mid = normal * half[axis];
            const Vector3 world = rotation * normal;
            const std::uint32_t first = AddVertex(center + rotation * (mid - u * hu - v * hv), world, Vector2(0, 0));
            AddVertex(center + rotation * (mid + u * hu - v * hv), world, Vector2(1, 0));
            AddVertex(center + rotation * (mid + u * hu + v * hv), world, Vector2(1, 1));
            AddVertex(center + rotation * (mid - u * hu + v * hv), world, Vector2(0, 1));
            // The same corner order winds opposite ways on the two faces of an axis; the builder
            // settles this from the normals.
            AddQuad(subMesh, first, first + 1, first + 2, first + 3);
        }
    }
}

void PropMeshBuilder::RoundedBox(int subMesh, const Vector3& center, const Vector3& size, float radius, int roundSteps,
                                 const Quaternion& rotation) {
    const Vector3 half = size * 0.5f;
    // A larger radius would turn the inner box inside out. A zero or negative one, or a side of no
    // length, falls through to the sharp box below.
    radius = std::min(radius, std::min(half.x, std::min(half.y, half.z)));
    if (radius < 1e-4f) {
        Box(subMesh, center, size, rotation);
        return;
    }
    const int steps = std::clamp(roundSteps, 1, 4);
    const std::vector<float> samples[3] = {RoundedSamples(half.x, radius, steps), RoundedSamples(half.y, radius, steps),
                                           RoundedSamples(half.z, radius, steps)};
    const Vector3 inner = half - Vector3(radius, radius, radius);
    for (int axis = 0; axis < 3; ++axis) {
        const int ua = (axis + 1) % 3;
        const int va = (axis + 2) % 3;
        const auto& us = samples[ua];
        const auto& vs = samples[va];
        const std::uint32_t columns = static_cast<std::uint32_t>(us.size());
        for (float sign : {-1.0f, 1.0f}) {
            // Each face gets a grid of its own. Along a shared edge two faces hold separate
            // vertices with equal positions and normals, so the shading runs on without a seam.
            const std::uint32_t first = mesh_.vertexCount();
            for (std::size_t j = 0; j < vs.size(); ++j) {
                for (std::size_t i = 0; i < us.size(); ++i) {
                    Vector3 surface;
                    surface[axis] = sign * half[axis];
                    surface[ua] = us[i];
                    surface[va] = vs[j];
                    // The core is the nearest point of the box shrunk by the radius, and the
                    // vertex is pushed out from it by exactly the radius. With half 0.5 and radius
                    // 0.1, the surface point (0.5, 0.441, 0) has the core (0.4, 0.4, 0) and moves
                    // to about (0.492, 0.438, 0). The difference is never zero, because along the
                    // face's axis it is always the radius.
                    const Vector3 core(std::clamp(surface.x, -inner.x, inner.x), std::clamp(surface.y, -inner.y, inner.y),
                                       std::clamp(surface.z, -inner.z, inner.z));
                    const Vector3 normal = (surface - core).Normalized();
                    const Vector2 uv(static_cast<float>(i) / static_cast<float>(us.size() - 1),
                                     static_cast<float>(j) / static_cast<float>(vs.size() - 1));
                    AddVertex(center + rotation * (core + normal * radius), rotation * normal, uv);
                }
            }
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
                for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                    const std::uint32_t a = first + j * columns + i;
                    AddQuad(subMesh, a, a + 1, a + 1 + columns, a + columns);
                }
            }
        }
    }
}

void PropMeshBuilder::Cylinder(int subMesh, const Vector3& from, const Vector3& to, float radiusFrom, float radiusTo,
                               int segments, bool capFrom, bool capTo) {
    // Ends that coincide give no direction to build round, so nothing is added.
    const float length = Vector3::Distance(from, to);
    if (length < 1e-5f) return;
    segments = std::max(segments, 3);
    const Vector3 axis = (to - from) / length;
    Vector3 side, other;
    Frame(axis, side, other);
    auto radial = [&](int j) {
        const float phi = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * engine::Mathf::PI;
        return side * std::cos(phi) + other * std::sin(phi);
    };
    const std::uint32_t first = mesh_.vertexCount();
    // Runs one step past the last segment: the closing column repeats the first one's position
    // with u = 1, so a texture does not run backwards over the last segment. Each column adds its
    // lower and upper vertex as a pair, hence the stride of two below.
    for (int j = 0; j <= segments; ++j) {
        // For a cone of radius 0.3 to 0 and length 0.4 the normal is 0.4 outwards and 0.3 along
        // the axis, at right angles to its profile.
        const Vector3 r = radial(j);
        // The side of a cone leans back along the axis by the slope of its profile.
        const Vector3 normal = r * length + axis * (radiusFrom - radiusTo);
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        AddVertex(from + r * radiusFrom, normal, Vector2(u, 0));
        AddVertex(to + r * radiusTo, normal, Vector2(u, 1));
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        const std::uint32_t a = first + 2 * j;
        AddQuad(subMesh, a, a + 2, a + 3, a + 1);
    }
    // Caps have vertices of their own, since the rim needs the flat normal here and the sloping
    // one on the side. The pointed end of a cone gets no cap. The rim has no closing duplicate;
    // the remainder in the index joins the last vertex to the first.
    auto cap = [&](const Vector3& centre, float radius, const Vector3& normal) {
        if (radius < 1e-5f) return;
        const std::uint32_t hub = AddVertex(centre, normal, Vector2(0.5f, 0.5f));
        for (int j = 0; j < segments; ++j) {
            const Vector3 r = radial(j);
            AddVertex(centre + r * radius, normal, Vector2(0.5f + 0.5f * Vector3::Dot(r, side), 0.5f + 0.5f * Vector3::Dot(r, other)));
        }
        const std::uint32_t count = static_cast<std::uint32_t>(segments);
        for (std::uint32_t j = 0; j < count; ++j) AddTriangle(subMesh, hub, hub + 1 + j, hub + 1 + (j + 1) % count);
    };
    if (capFrom) cap(from, radiusFrom, -axis);
    if (capTo) cap(to, radiusTo, axis);
}

// The normal is taken as given, not worked out from the two half vectors, so it must be
// perpendicular to both; turning it round shows the panel from the other side.
void PropMeshBuilder::Panel(int subMesh, const Vector3& center, const Vector3& halfU, const Vector3& halfV,
                            const Vector3& normal) {
    const std::uint32_t first = AddVertex(center - halfU - halfV, normal, Vector2(0, 0));
    AddVertex(center + halfU - halfV, normal, Vector2(1, 0));
    AddVertex(center + halfU + halfV, normal, Vector2(1, 1));
    AddVertex(center - halfU + halfV, normal, Vector2(0, 1));
    AddQuad(subMesh, first, first + 1, first + 2, first + 3);
}

void PropMeshBuilder::Sphere(int subMesh, const Vector3& center, const Vector3& radii, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    const std::uint32_t first = mesh_.vertexCount();
    // One extra column closes the seam, as on a cylinder. In the first and last rows all columns
    // meet at a pole, so one triangle of each quad there has no area.
    const std::uint32_t columns = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = v * engine::Mathf::PI;
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * engine::Mathf::PI;
            const Vector3 unit(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // Dividing by the radii keeps the normal perpendicular to a squashed surface, where
            // the direction from the centre would not be. For radii 0.17 and 0.06, the unit point
            // (0.707, 0.707, 0) gives (4.16, 11.8, 0), which points far more upwards. No radius
            // may be zero.
            const Vector3 normal(unit.x / radii.x, unit.y / radii.y, unit.z / radii.z);
            AddVertex(center + Vector3::Scale(unit, radii), normal, Vector2(u, 1.0f - v));
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = first + i * columns + j;
            AddQuad(subMesh, a, a + columns, a + columns + 1, a + 1);
        }
    }
}

std::shared_ptr<engine::Mesh> PropMeshBuilder::Build(std::string name) const { return mesh_.Build(std::move(name)); }

}  // namespace app::assets
