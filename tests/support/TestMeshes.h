#pragma once
// Small meshes for tests: a cube for drawing, and a named one-triangle mesh for the character
// parts that only need a name and blend shapes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace testing_support {

// Six faces wound clockwise seen from outside, so the calculated normals point outwards; half is
// half its edge.
inline std::shared_ptr<engine::Mesh> CubeMesh(float half = 0.5f) {
    using engine::Vector3;
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vector3> v;
    std::vector<std::uint32_t> t;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vector3 c = axes[a] * sign * half;
            const Vector3 u = axes[(a + 1) % 3] * half;
            const Vector3 w = axes[(a + 2) % 3] * half;
            const auto base = static_cast<std::uint32_t>(v.size());
            v.insert(v.end(), {c - u - w, c - u + w, c + u + w, c + u - w});
            if (sign < 0.0f) {
                t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            } else {
                t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        }
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(t, 0);
    mesh->RecalculateNormals();
    return mesh;
}

// One triangle, named, with shapes empty blend shapes "shape0", "shape1", ...
inline std::shared_ptr<engine::Mesh> NamedMesh(const std::string& name, int shapes = 0) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2}, 0);
    for (int i = 0; i < shapes; ++i) mesh->AddBlendShape("shape" + std::to_string(i), std::vector<engine::Vector3>(3));
    return mesh;
}

}  // namespace testing_support
