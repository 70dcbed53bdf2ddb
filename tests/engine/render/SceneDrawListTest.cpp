/*
 * Checks what decides which objects are drawn and how they are lit: the frustum's box test, the
 * bounds and normal matrices it derives, and the list collected from the scene. The frustum tests
 * are pure arithmetic with hand-worked boxes. The list tests build small hierarchies and call
 * Collect, which must run again after a change to the scene, because the list holds the result of
 * the last call.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Frustum;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::SceneDrawList;
using engine::Vector3;

// A camera at the origin looking down -z: 90 degrees up and down, square, from 1 to 100.
TEST(FrustumTest, KeepsWhatTheCameraSeesAndDropsWhatLiesWhollyOutside) {
    // At 90 degrees the view is as wide to each side as it is deep: ten units ahead the edges are
    // at -10 and 10. The box from x = -15 to -9 therefore straddles the left edge, while the one
    // ending at -20 is wholly outside.
    const Frustum frustum(Matrix4x4::Perspective(90.0f, 1.0f, 1.0f, 100.0f));
    struct Case {
        const char* what;
        Vector3 lo, hi;
        bool kept;
    };
    const Case cases[] = {
        {"straight ahead", {-1, -1, -11}, {1, 1, -9}, true},
        {"behind the camera", {-1, -1, 9}, {1, 1, 11}, false},
        {"nearer than the near plane", {-0.1f, -0.1f, -0.9f}, {0.1f, 0.1f, -0.5f}, false},
        {"beyond the far plane", {-1, -1, -130}, {1, 1, -110}, false},
        {"far off to the left", {-50, -1, -11}, {-20, 1, -9}, false},
        {"far above", {-1, 20, -11}, {1, 50, -9}, false},
        {"across the left edge", {-15, -1, -11}, {-9, 1, -9}, true},
        {"around the camera", {-5, -5, -5}, {5, 5, 5}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(frustum.Overlaps(c.lo, c.hi), c.kept) << c.what;
}

TEST(FrustumTest, WorldBoundsHoldTheMovedBoxAndNormalsStayPerpendicular) {
    // Turned a quarter about y, stretched 2x along x, moved to (10, 0, 0).
    const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 1, 1});
    Vector3 lo, hi;
    // The half width of 1 along x is stretched to 2 and turned onto z, giving -2 to 2. The half
    // depth of 1 turns onto x, giving 10 - 1 = 9 to 10 + 1 = 11.
    Frustum::WorldBounds(m, {-1, -1, -1}, {1, 1, 1}, lo, hi);
    EXPECT_NEAR(lo.x, 9.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 11.0f, 1e-4f);
    EXPECT_NEAR(lo.z, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 2.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-4f);

    // A surface tilted in the stretched plane: its normal under the normal matrix stays at right
    // angles to a direction along the surface under the model matrix.
    const Matrix4x4 s = Matrix4x4::TRS({0, 0, 0}, Quaternion::identity, {4, 1, 1});
    float n[9];
    Frustum::NormalMatrix(s, n);
    const Vector3 normal(1, 1, 0);   // of the plane x + y = 0
    const Vector3 along(1, -1, 0);  // a direction in that plane
    // The nine floats are stored column by column, so a row of the product takes every third one.
    const Vector3 movedNormal(n[0] * normal.x + n[3] * normal.y + n[6] * normal.z,
                              n[1] * normal.x + n[4] * normal.y + n[7] * normal.z,
                              n[2] * normal.x + n[5] * normal.y + n[8] * normal.z);
    const Vector3 movedAlong = s.MultiplyVector(along);
    // The direction becomes (4, -1, 0). A normal moved by the model matrix itself would be (4, 1,
    // 0), with a dot product of 15; the inverse transpose gives a multiple of (1/4, 1, 0), whose
    // dot product is 0.
    EXPECT_NEAR(Vector3::Dot(movedNormal, movedAlong), 0.0f, 1e-5f);

    float flat[9];
    // A zero scale makes the determinant zero, and the result must be all zeros instead of
    // infinities from dividing by it.
    Frustum::NormalMatrix(Matrix4x4::TRS({0, 0, 0}, Quaternion::identity, {1, 0, 1}), flat);
    for (float v : flat) EXPECT_EQ(v, 0.0f) << "a flattened matrix has no inverse";
}

class SceneDrawListTest : public testing_support::EngineTest {
protected:
    GameObject* Drawn(const char* name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<engine::MeshRenderer>();
        return go;
    }
    static std::vector<std::string> Names(const SceneDrawList& list) {
        std::vector<std::string> names;
        for (const auto& d : list.drawables()) names.push_back(d.object->name);
        return names;
    }

    // Left empty, since the tests only compare which mesh is listed and never its contents.
    std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>();
};

TEST_F(SceneDrawListTest, ListsLiveRenderersInHierarchyOrderWithTheirWorldMatrices) {
    GameObject* a = Drawn("A");
    a->transform()->SetPosition({1, 0, 0});
    GameObject* b = Drawn("B", a);
    b->transform()->SetLocalPosition({0, 2, 0});
    Drawn("C");
    GameObject* off = Drawn("Off", a);
    off->SetActive(false);
    // Active itself, so only its switched-off parent can keep it out of the list.
    Drawn("UnderOff", off);
    GameObject* disabled = Drawn("Disabled");
    disabled->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    GameObject* skin = GameObject::Create("Skin");
    auto* skinned = skin->AddComponent<engine::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(mesh);
    GameObject::Create("Nothing");

    SceneDrawList list;
    list.Collect(nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C", "Skin"}));
    const auto& drawn = list.drawables();
    // The parent's (1, 0, 0) plus the local (0, 2, 0).
    EXPECT_EQ(drawn[1].world.GetPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(drawn[1].mesh, mesh);
    EXPECT_EQ(drawn[1].skinned, nullptr);
    EXPECT_EQ(drawn[3].skinned, skinned);
    EXPECT_EQ(list.WorldOf(*b->transform()).GetPosition(), Vector3(1, 2, 0));

    // One tree alone is drawn as if active, whatever holds it: only what is switched off inside
    // it stays out.
    GameObject* holder = GameObject::Create("Holder");
    a->transform()->SetParent(holder->transform());
    holder->SetActive(false);
    list.Collect(a);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    // Collecting the whole scene again respects the inactive holder, so A and B drop out this
    // time.
    list.Collect(nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"C", "Skin"}));
}

TEST_F(SceneDrawListTest, TheFirstDirectionalLightLightsTheFrame) {
    SceneDrawList list;
    list.Collect(nullptr);
    EXPECT_EQ(list.lightColor(), Vector3::zero) << "no light, no light colour";

    GameObject* point = GameObject::Create("Point");
    // Made before the sun, so it would be picked if the list took the first light without looking
    // at its type.
    point->AddComponent<engine::Light>()->type = engine::LightType::Point;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 0.5f;
    list.Collect(nullptr);
    // The light shines along -y, and the list stores the opposite direction, from the surface to
    // the light.
    EXPECT_NEAR(list.lightDirection().y, 1.0f, 1e-5f) << "towards the light: up";
    EXPECT_NEAR(list.lightColor().x, 0.5f * SceneDrawList::kLightScale, 1e-6f);
}

}  // namespace
