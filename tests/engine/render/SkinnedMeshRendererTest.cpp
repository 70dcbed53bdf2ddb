/*
 * Checks that a skinned mesh follows its bones. The fixture builds a small arm and records its
 * bind poses while it is at rest; the tests then pose the bones, bake the vertices and compare
 * them with positions worked out through the transforms. Baking adds the blend shapes first, then
 * skins, and gives its result in the renderer's own space. Cloned models and the skin matrices are
 * held to the same results.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::BoneWeight;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::SkinnedMeshRenderer;
using engine::Vector3;

// Compares by distance, because chains of matrix products leave small rounding errors.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << what << ": " << actual << " vs " << expected;
}

// An arm of two bones along +x: the shoulder at the model's origin and the hand one unit out.
// Vertex 0 follows the shoulder, vertex 1 the hand, vertex 2 (at the wrist) both half and half.
class SkinnedArm : public testing_support::EngineTest {
protected:
    void SetUp() override {
        model = GameObject::Create("Model");
        shoulder = GameObject::Create("Shoulder", model->transform())->transform();
        hand = GameObject::Create("Hand", shoulder)->transform();
        // The hand must be in place before the bind poses are read below, since they record where
        // the bones stand at that moment.
        hand->SetLocalPosition({1, 0, 0});
        GameObject* skin = GameObject::Create("Skin", model->transform());
        renderer = skin->AddComponent<SkinnedMeshRenderer>();

        mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices({{0.2f, 0, 0}, {1.5f, 0, 0}, {1.0f, 0.1f, 0}});
        mesh->SetTriangles({0, 1, 2}, 0);
        mesh->SetBoneWeights({BoneWeight::Single(0), BoneWeight::Single(1), BoneWeight::Blend(0, 1, 0.5f)});
        // A bind pose takes a vertex from mesh space into the space of its bone. With the hand at
        // x = 1, vertex 1 goes from x = 1.5 to 0.5, the offset the tests use.
        mesh->SetBindposes({shoulder->worldToLocalMatrix(), hand->worldToLocalMatrix()});
        // Moves vertex 1 alone, one unit up at full weight.
        mesh->AddBlendShape("raise", {Vector3(), Vector3(0, 1, 0), Vector3()});
        renderer->SetSharedMesh(mesh);
        // Same order as the bind poses, because the bone weights refer to both lists by index: 0
        // is the shoulder, 1 the hand.
        renderer->bones = {shoulder, hand};
        renderer->rootBone = shoulder;
    }

    // Bakes the pose of the moment into a new vector, so a test can pose, bake and pose again.
    std::vector<Vector3> Bake() const {
        std::vector<Vector3> out;
        renderer->BakeMesh(out);
        return out;
    }

    GameObject* model = nullptr;
    engine::Transform* shoulder = nullptr;
    engine::Transform* hand = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
};

TEST_F(SkinnedArm, InTheBindPoseTheMeshIsDrawnAsAuthored) {
    const auto baked = Bake();
    ASSERT_EQ(baked.size(), 3u);
    // At rest a bone's matrix cancels its bind pose, and the renderer sits at the model's origin,
    // so the vertices come out unchanged.
    for (int i = 0; i < 3; ++i) ExpectNear(baked[i], mesh->vertices()[i], "bind pose");
}

TEST_F(SkinnedArm, APosedArmMovesTheHandVerticesWithTheBones) {
    // The two bones get different turns, so the wrist vertex really has to mix two unlike results.
    shoulder->SetLocalRotation(Quaternion::AngleAxis(90, Vector3::forward));
    hand->SetLocalRotation(Quaternion::AngleAxis(-45, Vector3::forward));
    // The renderer's own placement must not move what it draws relative to itself.
    renderer->transform()->SetLocalPosition({0, 0, 5});
    model->transform()->SetPosition({3, 0, 0});

    const auto baked = Bake();
    // Baked vertices are relative to the renderer, so the expected world positions are brought
    // into its space before comparing.
    const engine::Transform* self = renderer->transform();
    ExpectNear(baked[0], self->InverseTransformPoint(shoulder->TransformPoint({0.2f, 0, 0})), "shoulder vertex");
    ExpectNear(baked[1], self->InverseTransformPoint(hand->TransformPoint({0.5f, 0, 0})), "hand vertex");
    // Linear blending: the vertex is carried by both bones and the two world positions are
    // averaged. In the hand's space its x is 1.0 - 1 = 0.
    const Vector3 wrist = (shoulder->TransformPoint({1.0f, 0.1f, 0}) + hand->TransformPoint({0, 0.1f, 0})) * 0.5f;
    ExpectNear(baked[2], self->InverseTransformPoint(wrist), "wrist vertex");
    // Makes sure the pose moved the vertex by a clear margin, so the checks above cannot pass on
    // an arm at rest.
    EXPECT_GT(Vector3::Distance(baked[1], mesh->vertices()[1]), 0.5f);
}

TEST_F(SkinnedArm, BlendShapesApplyInHundredthsBeforeSkinning) {
    // Weights are percentages: 50 scales the offset (0, 1, 0) to (0, 0.5, 0), which lifts vertex 1
    // to y = 0.5.
    ASSERT_TRUE(renderer->SetBlendShapeWeight(0, 50));
    ExpectNear(Bake()[1], {1.5f, 0.5f, 0}, "half a shape");
    ASSERT_TRUE(renderer->SetBlendShapeWeight(0, 100));
    ExpectNear(Bake()[1], {1.5f, 1.0f, 0}, "the whole shape");

    // The offset is taken in the bind pose and then carried by the bone: turning the hand a
    // quarter turn turns the raised offset with it.
    hand->SetLocalRotation(Quaternion::AngleAxis(90, Vector3::forward));
    // The weight is still 100, so in the hand's space the vertex is (0.5, 1, 0) before the turn is
    // applied.
    ExpectNear(Bake()[1], renderer->transform()->InverseTransformPoint(hand->TransformPoint({0.5f, 1.0f, 0})),
               "shape then skin");
}

TEST_F(SkinnedArm, WeightsBelongToShapeIndicesOfTheCurrentMesh) {
    // The mesh has a single shape, so 1 and -1 are out of range: setting is refused, and reading 1
    // gives 0.
    EXPECT_FALSE(renderer->SetBlendShapeWeight(1, 10));
    EXPECT_FALSE(renderer->SetBlendShapeWeight(-1, 10));
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 0.0f);
    renderer->SetBlendShapeWeight(0, 70);

    auto other = std::make_shared<engine::Mesh>(*mesh);
    other->AddBlendShape("second", std::vector<Vector3>(3, Vector3(1, 0, 0)));
    // Weights live in the renderer and go by index. Shape 0 keeps its 70 through the change of
    // mesh, and the added shape starts at 0.
    renderer->SetSharedMesh(other);
    EXPECT_EQ(renderer->blendShapeCount(), 2);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 70.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 0.0f);
    EXPECT_TRUE(renderer->SetBlendShapeWeight(1, 10));
}

TEST_F(SkinnedArm, ACopiedModelIsSkinnedByItsOwnSkeleton) {
    GameObject* copy = engine::Instantiate(model);
    auto* copied = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->bones.size(), 2u);
    // Cloning has to redirect the bone references to the clone's own transforms, while the mesh
    // stays shared.
    EXPECT_EQ(copied->bones[1].get(), copy->transform()->Find("Shoulder/Hand"));
    EXPECT_EQ(copied->sharedMesh(), mesh);

    // Posing the original leaves the copy in its bind pose.
    shoulder->SetLocalRotation(Quaternion::AngleAxis(90, Vector3::forward));
    std::vector<Vector3> baked;
    copied->BakeMesh(baked);
    // Vertex 1 hangs below the shoulder through the hand, so it would have moved if the clone
    // still used the original skeleton.
    ExpectNear(baked[1], mesh->vertices()[1], "copy untouched");
}

TEST_F(SkinnedArm, SkinMatricesMatchTheBakedVertices) {
    shoulder->SetLocalRotation(Quaternion::AngleAxis(30, Vector3::up));
    std::vector<Matrix4x4> skin;
    renderer->GetSkinMatrices(skin);
    ASSERT_EQ(skin.size(), 2u);
    // Vertex 1 belongs wholly to bone 1 and no blend shape is active, so a single matrix takes the
    // raw vertex to its baked place. A vertex on two bones would need a weighted mix.
    ExpectNear(skin[1].MultiplyPoint3x4(mesh->vertices()[1]), Bake()[1], "GPU and CPU paths agree");
}

}  // namespace
