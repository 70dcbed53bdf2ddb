/*
 * Checks that equal interned texts share one stored string, and that object tags can be compared
 * and searched as plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/InternedString.h"
#include "tests/support/EngineFixture.h"

using engine::InternedString;

namespace {

TEST(InternedStringTest, EqualTextsShareOneCopyAndCompareWithPlainStrings) {
    InternedString a("Player");
    // Joined at run time, so the equal addresses below come from interning and not from merged
    // literals.
    InternedString b(std::string("Play") + "er");
    EXPECT_EQ(&a.str(), &b.str()) << "stored once";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == "Player");
    EXPECT_TRUE(a == std::string("Player"));
    EXPECT_FALSE(a == "player");
    b = "Enemy";
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.str(), "Enemy");
    EXPECT_EQ(InternedString().str(), "");
}

class GameObjectTagTest : public testing_support::EngineTest {};

TEST_F(GameObjectTagTest, ObjectsStartUntaggedAndFindByTag) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    EXPECT_TRUE(a->CompareTag("Untagged"));
    const std::string player = "Player";
    b->tag = player;
    EXPECT_EQ(engine::GameObject::FindWithTag("Player"), b);
    // Only a still counts, since b has left "Untagged"; the fixture must therefore start without
    // untagged objects.
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
}

}  // namespace
