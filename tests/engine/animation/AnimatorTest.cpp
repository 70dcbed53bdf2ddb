/*
 * Checks that Animator keeps bool parameters by exact name, reads an unset one as false, and hands
 * its values to an instantiated copy whose later changes leave the template alone.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class AnimatorTest : public testing_support::EngineTest {};

TEST_F(AnimatorTest, ParametersAreKeptByNameAndUnsetOnesReadFalse) {
    auto* animator = engine::GameObject::Create("Model")->AddComponent<engine::Animator>();
    EXPECT_FALSE(animator->GetBool("Talk"));
    animator->SetBool("Talk", true);
    animator->SetBool("Walk", false);
    EXPECT_TRUE(animator->GetBool("Talk"));
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_FALSE(animator->GetBool("talk")) << "names are matched exactly";
    animator->SetBool("Talk", false);
    EXPECT_FALSE(animator->GetBool("Talk"));
}

TEST_F(AnimatorTest, ACopiedModelStartsWithTheTemplatesValuesAndChangesItsOwn) {
    engine::GameObject* model = engine::GameObject::Create("Template");
    auto* original = model->AddComponent<engine::Animator>();
    original->SetBool("Talk", true);
    // Instantiate takes the component and returns its counterpart on the copy. "Talk" has to be
    // set before this call for the copy to start with it.
    auto* copy = engine::Instantiate(original);
    EXPECT_TRUE(copy->GetBool("Talk"));
    copy->SetBool("Talk", false);
    EXPECT_TRUE(original->GetBool("Talk"));
}

}  // namespace
