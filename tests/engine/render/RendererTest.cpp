/*
 * Checks which materials a renderer shares and which are its own, and where a mesh renderer finds
 * its mesh. Shared materials are handed out as they are, while asking for materials() or
 * material() copies them on first use and returns the same copies afterwards. Copies must keep the
 * look of the original without passing changes back to it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

class RendererTest : public testing_support::EngineTest {};

TEST_F(RendererTest, OwnMaterialsAreCopiedOnceAndNeverShared) {
    auto shared = std::make_shared<Material>("Wood", engine::Color::red);
    GameObject* a = GameObject::Create("A");
    auto* renderer = a->AddComponent<MeshRenderer>();
    // The same material fills two slots, to show that copying goes by slot and gives two separate
    // objects.
    renderer->SetSharedMaterials({shared, shared});

    // Cloned before the first call to materials(), so the clone still points at the shared
    // material and not at a private copy.
    GameObject* b = engine::Instantiate(a);
    auto* copy = b->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial(), shared);

    const auto own = renderer->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], shared);
    EXPECT_NE(own[0], own[1]);
    EXPECT_EQ(own[0]->name, "Wood");
    EXPECT_EQ(renderer->materials(), own);  // no second copy

    // The change must reach neither the shared material nor the clone, whose own copy is made from
    // the still red original.
    own[0]->color = engine::Color::blue;
    EXPECT_EQ(shared->color, engine::Color::red);
    EXPECT_NE(copy->material(), own[0]);
    EXPECT_EQ(copy->material()->color, engine::Color::red);
}

TEST_F(RendererTest, AssignedMaterialsCountAsTheRenderersOwn) {
    GameObject* a = GameObject::Create("A");
    auto* renderer = a->AddComponent<MeshRenderer>();
    auto mine = std::make_shared<Material>("Mine");
    renderer->SetMaterials({mine});
    EXPECT_EQ(renderer->material(), mine);
    // Setting the very same object as shared ends the ownership, so the next material() call has
    // to make a copy.
    renderer->SetSharedMaterial(mine);
    EXPECT_NE(renderer->material(), mine);
}

TEST_F(RendererTest, MaterialCopiesKeepNameAndPropertiesButNotIdentity) {
    Material original("Skin", engine::Color(0.8f, 0.6f, 0.5f), "Toon");
    original.SetFloat("_Gloss", 0.3f);
    original.SetColor("_RimColor", engine::Color::yellow);
    original.transparent = true;
    auto copy = original.Copy();
    copy->SetFloat("_Gloss", 0.9f);
    // The "_Color" property and the color field are one value, so setting it by name shows in
    // copy->color.
    copy->SetColor("_Color", engine::Color::black);

    EXPECT_EQ(copy->name, "Skin");
    EXPECT_EQ(copy->shaderName, "Toon");
    EXPECT_TRUE(copy->transparent);
    EXPECT_EQ(copy->GetColor("_RimColor"), engine::Color::yellow);
    EXPECT_EQ(copy->color, engine::Color::black);
    // The original keeps 0.3 although the copy was set to 0.9, so the two do not share a property
    // table.
    EXPECT_EQ(original.GetFloat("_Gloss"), 0.3f);
    EXPECT_EQ(original.color, engine::Color(0.8f, 0.6f, 0.5f));
}

TEST_F(RendererTest, AMeshRendererDrawsItsFiltersMesh) {
    GameObject* a = GameObject::Create("A");
    auto* renderer = a->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->mesh(), nullptr);
    auto mesh = std::make_shared<engine::Mesh>();
    // The filter is added after the renderer, so the mesh must be looked up when asked for and not
    // fixed when the renderer is created.
    a->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    EXPECT_EQ(renderer->mesh(), mesh.get());
}

}  // namespace
