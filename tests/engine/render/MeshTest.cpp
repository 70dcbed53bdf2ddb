/*
 * Checks a mesh's own bookkeeping on a single triangle: blend shapes by name and index, sharing of
 * shapes between copies, computed normals, validation and the version counter. Setters accept
 * streams that do not fit, and Validate reports them afterwards, whereas AddBlendShape refuses bad
 * input at once. The tests start from the same valid triangle and change one thing at a time.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::Vector3;

Mesh Triangle() {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2}, 0);
    return mesh;
}

TEST(MeshTest, BlendShapesAreFoundByNameAndRejectWhatDoesNotFit) {
    Mesh mesh = Triangle();
    const std::vector<Vector3> lift(3, Vector3(0, 0, 1));
    ASSERT_TRUE(mesh.AddBlendShape("lift", lift));
    ASSERT_TRUE(mesh.AddBlendShape("push", lift));
    EXPECT_FALSE(mesh.AddBlendShape("lift", lift));                    // name taken
    EXPECT_FALSE(mesh.AddBlendShape("short", {Vector3(), Vector3()}));  // one delta per vertex
    // The position deltas fit, but one normal delta for three vertices does not. Leaving the
    // normals out, as above, is allowed.
    EXPECT_FALSE(mesh.AddBlendShape("normals", lift, {Vector3()}));
    // Refused shapes must leave nothing behind, so the indices follow the order of the two
    // successful adds.
    EXPECT_EQ(mesh.blendShapeCount(), 2);
    EXPECT_EQ(mesh.GetBlendShapeIndex("push"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("missing"), -1);
    EXPECT_EQ(mesh.GetBlendShapeName(0), "lift");
    EXPECT_EQ(mesh.GetBlendShapeName(7), "");
    EXPECT_EQ(mesh.GetBlendShape(-1), nullptr);
}

// A copy shares its original's shapes until either changes them; then each has its own.
TEST(MeshTest, ACopyKeepsItsShapesWhenTheOriginalChangesItsOwn) {
    Mesh original = Triangle();
    const std::vector<Vector3> lift(3, Vector3(0, 0, 1));
    ASSERT_TRUE(original.AddBlendShape("lift", lift));
    Mesh copy = original;
    EXPECT_EQ(copy.GetBlendShape(0), original.GetBlendShape(0)) << "shared, not copied";
    ASSERT_TRUE(original.AddBlendShape("push", lift));
    original.ClearBlendShapes();
    ASSERT_EQ(copy.blendShapeCount(), 1);
    EXPECT_EQ(copy.GetBlendShape(0)->deltaVertices, lift);
    // The name is free here because the original took it only after the two had parted.
    ASSERT_TRUE(copy.AddBlendShape("push", std::vector<Vector3>(3, Vector3(1, 0, 0))));
    EXPECT_EQ(copy.blendShapeCount(), 2);
    EXPECT_EQ(original.blendShapeCount(), 0);
}

TEST(MeshTest, NormalsFaceTheSideTheTriangleIsWoundClockwiseFrom) {
    // Seen from -z (a camera looking along +z) the triangle runs clockwise: it faces that camera.
    Mesh mesh = Triangle();
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 3u);
    for (const Vector3& n : mesh.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshTest, ValidityCatchesStreamsThatDoNotFit) {
    struct Case {
        const char* what;
        void (*spoil)(Mesh&);
    };
    const Case cases[] = {
        {"index past the vertices", [](Mesh& m) { m.SetTriangles({0, 1, 3}, 1); }},
        {"not a triangle list", [](Mesh& m) { m.SetTriangles({0, 1}, 0); }},
        {"normals short", [](Mesh& m) { m.SetNormals({Vector3::up}); }},
        {"uvs short", [](Mesh& m) { m.SetUVs({{0, 0}}); }},
        {"bone weights short", [](Mesh& m) { m.SetBoneWeights({engine::BoneWeight::Single(0)}); }},
        {"bone without bind pose", [](Mesh& m) {
             // One bind pose makes 0 the only valid bone. There is a weight for every vertex, so
             // the bone index 1 is the only thing wrong.
             m.SetBindposes({engine::Matrix4x4::identity});
             m.SetBoneWeights(std::vector<engine::BoneWeight>(3, engine::BoneWeight::Single(1)));
         }},
    };
    // The unspoilt triangle has to pass, or the failures below would not show that the spoiling
    // caused them.
    EXPECT_TRUE(Triangle().Validate());
    for (const Case& c : cases) {
        Mesh mesh = Triangle();
        c.spoil(mesh);
        const auto valid = mesh.Validate();
        ASSERT_FALSE(valid) << c.what;
        EXPECT_FALSE(valid.error().text.empty()) << c.what;
    }
}

TEST(MeshTest, EveryChangeBumpsTheVersion) {
    Mesh mesh = Triangle();
    auto last = mesh.version();
    // Also moves the mark forward, so it must be called once after each change; a skipped call
    // would let an earlier bump hide a missing one.
    auto changed = [&] {
        const bool bumped = mesh.version() > last;
        last = mesh.version();
        return bumped;
    };
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}});
    EXPECT_TRUE(changed());
    mesh.SetTriangles({2, 1, 0}, 0);
    EXPECT_TRUE(changed());
    mesh.AddBlendShape("s", std::vector<Vector3>(3));
    EXPECT_TRUE(changed());
    mesh.RecalculateNormals();
    EXPECT_TRUE(changed());
    // Reading the bounds must give the extent of the new vertices without counting as a change.
    EXPECT_EQ(mesh.boundsMax(), Vector3(2, 2, 0));
    EXPECT_FALSE(changed());
}

}  // namespace
