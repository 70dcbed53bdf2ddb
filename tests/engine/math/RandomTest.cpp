/*
 * Checks the seeded random generator at two levels: the exact numbers it yields and the limits its
 * derived draws must keep. Exact tests compare sequences from equal seeds, from a restored state
 * and from fixed expected values; the others draw many samples from a fixed seed, so a run gives
 * the same outcome each time. The order and kind of draws matter throughout, because each draw
 * moves the state that the next one reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

using engine::Color;
using engine::Random;
using engine::Vector2;
using engine::Vector3;

namespace {

// Each call builds its own generator, so two results can differ only through the seed or the
// count.
std::vector<std::uint32_t> Draw(std::uint32_t seed, int count) {
    Random random(seed);
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random.NextUInt());
    return values;
}

TEST(RandomTest, SameSeedSameSequence) {
    EXPECT_EQ(Draw(42, 64), Draw(42, 64));
    EXPECT_NE(Draw(42, 64), Draw(43, 64));
    EXPECT_NE(Draw(0, 8), std::vector<std::uint32_t>(8, 0));  // a zero seed still mixes
}

// The generator is the published xoshiro128**; these are its reference outputs for the state
// {1, 2, 3, 4}.
TEST(RandomTest, MatchesTheReferenceGenerator) {
    // The seed does not matter here, as SetState replaces the whole state before the first draw.
    Random random(0);
    random.SetState({{1, 2, 3, 4}});
    // The first output comes from the second state word: 2 * 5 = 10, rotated left by 7 is 1280,
    // times 9 is 11520. The step then leaves that word at 0, so the 0 that follows is a proper
    // output.
    const std::uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u};
    for (std::uint32_t value : expected) EXPECT_EQ(random.NextUInt(), value);
}

// Content generated from a seed (layouts, colours) must come out the same on every platform and
// after every refactoring, so the seeding and the float and int draws are pinned too.
TEST(RandomTest, SequenceForASeedIsPinned) {
    Random random(12345);
    const std::uint32_t expected[] = {0x89F4BEFDu, 0x94E95A78u, 0x7A8293BCu, 0xF0F3CCF8u, 0x4B9122D4u};
    for (std::uint32_t value : expected) EXPECT_EQ(random.NextUInt(), value);
    EXPECT_FLOAT_EQ(Random(7).Value(), 0.419350535f);
    EXPECT_EQ(Random(99).Range(0, 1000), 295);
}

TEST(RandomTest, StateResumesTheSequence) {
    Random random(8);
    // One draw before saving makes the state differ from the freshly seeded one, so restoring has
    // to carry the position in the sequence too.
    random.NextUInt();
    Random::State saved = random.GetState();
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(random.NextUInt());
    Random resumed(1);
    resumed.SetState(saved);
    for (std::uint32_t value : first) EXPECT_EQ(resumed.NextUInt(), value);
    // An all-zero state would step to itself and yield 0 for ever, so SetState must not keep it.
    // Two draws are combined because a single 0 can be a valid output.
    resumed.SetState({{0, 0, 0, 0}});
    EXPECT_NE(resumed.NextUInt() | resumed.NextUInt(), 0u);
}

TEST(RandomTest, RangesAreRespected) {
    Random random(2024);
    std::set<int> seen;
    // The extremes start at the opposite ends so that the first sample replaces them.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        // The int range excludes its upper bound, giving the seven values -3 to 3 counted below;
        // the float range may return either end.
        int n = random.Range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        seen.insert(n);
        float f = random.Range(2.5f, 3.5f);
        ASSERT_GE(f, 2.5f);
        ASSERT_LE(f, 3.5f);
        float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        float reversed = random.Range(5.0f, -5.0f);
        ASSERT_GE(reversed, -5.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed int range returns the first argument, whereas a reversed float range
    // still draws between its two ends.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    // The full int span does not overflow.
    int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, IntRangeIsEvenlySpread) {
    Random random(5);
    int counts[10] = {};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[random.Range(0, 10)];
    // Each bucket expects 10000 draws and may be off by 1000, about ten standard deviations.
    for (int count : counts) EXPECT_NEAR(count, draws / 10, draws / 100);
}

TEST(RandomTest, GeometricDrawsStayInsideTheirShapes) {
    Random random(77);
    Vector3 sum;
    for (int i = 0; i < 5000; ++i) {
        Vector3 p = random.InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        sum += p;
        ASSERT_LE(random.InsideUnitCircle().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(random.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
    }
    // Uniform in the ball means no drift in any direction.
    EXPECT_LT((sum / 5000.0f).Magnitude(), 0.05f);
}

TEST(RandomTest, ColorHsvStaysInItsRanges) {
    Random random(3);
    for (int i = 0; i < 1000; ++i) {
        // The arguments are minimum and maximum pairs for hue, saturation, value and alpha. Equal
        // pairs pin saturation and value, so the conversion back must return them.
        Color c = random.ColorHSV(0.0f, 1.0f, 0.5f, 0.5f, 0.8f, 0.8f, 0.25f, 0.75f);
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        ASSERT_NEAR(s, 0.5f, 1e-4f);
        ASSERT_NEAR(v, 0.8f, 1e-4f);
        ASSERT_GE(c.a, 0.25f);
        ASSERT_LE(c.a, 0.75f);
    }
    EXPECT_EQ(Random(3).ColorHSV().a, 1.0f);
}

TEST(RandomTest, GlobalGeneratorFollowsInitState) {
    Random::InitState(99);
    float first = Random::GlobalValue();
    int second = Random::GlobalRange(0, 100);
    float third = Random::GlobalRange(-1.0f, 1.0f);
    Random::InitState(99);
    // The replay must make the same calls in the same order as above, since all global draws share
    // one state.
    EXPECT_EQ(Random::GlobalValue(), first);
    EXPECT_EQ(Random::GlobalRange(0, 100), second);
    EXPECT_EQ(Random::GlobalRange(-1.0f, 1.0f), third);
    // The same seed drives the same sequence as an instance.
    Random local(99);
    EXPECT_EQ(local.Value(), first);
    EXPECT_LE(Random::GlobalInsideUnitSphere().SqrMagnitude(), 1.0f);
    EXPECT_LE(Random::GlobalInsideUnitCircle().SqrMagnitude(), 1.0f);
}

}  // namespace
