#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace quox {
namespace {

// Leaves the shared generator unseeded for whatever runs next.
class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::Unseed(); }
};

// One draw of every kind, in a fixed order.
std::vector<double> DrawMixed(int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Range(1, 100));
        out.push_back(Random::Value01());
        out.push_back(Random::Uniform(-3.0, 7.0));
        out.push_back(Random::CryptoSeed());
        out.push_back(static_cast<double>(Random::Next() >> 12));
    }
    return out;
}

TEST_F(RandomTest, SeedMakesEveryDrawRepeatable) {
    Random::Seed(2020);
    const std::vector<double> first = DrawMixed(50);
    Random::Seed(2020);
    EXPECT_EQ(DrawMixed(50), first);
    Random::Seed(2021);
    EXPECT_NE(DrawMixed(50), first);
}

TEST_F(RandomTest, CryptoSeedFollowsTheSeedOnlyWhenSeeded) {
    Random::Seed(7);
    std::vector<int32_t> seeded;
    for (int i = 0; i < 8; ++i) {
        seeded.push_back(Random::CryptoSeed());
    }
    Random::Seed(7);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Random::CryptoSeed(), seeded[static_cast<size_t>(i)]);
    }

    // Unseeded, the values come from the OS: eight reads are not all the same, and do not
    // replay the seeded stream.
    Random::Unseed();
    std::set<int32_t> fromOs;
    std::vector<int32_t> osOrder;
    for (int i = 0; i < 8; ++i) {
        osOrder.push_back(Random::CryptoSeed());
        fromOs.insert(osOrder.back());
    }
    EXPECT_GT(fromOs.size(), 1u);
    EXPECT_NE(osOrder, seeded);
}

TEST_F(RandomTest, RangeIsInclusiveAtBothEnds) {
    Random::Seed(1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(3, 3), 3);
    }
    std::set<int> small;
    for (int i = 0; i < 200; ++i) {
        small.insert(Random::Range(1, 2));
    }
    EXPECT_EQ(small, (std::set<int>{1, 2}));

    std::array<int, 11> counts{};
    for (int i = 0; i < 110000; ++i) {
        const int v = Random::Range(-5, 5);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 5);
        ++counts[static_cast<size_t>(v + 5)];
    }
    for (int c : counts) {
        EXPECT_NEAR(c, 10000, 500);  // flat, no bias toward either end
    }
}

TEST_F(RandomTest, RangeCoversTheWholeIntSpanWithoutOverflow) {
    Random::Seed(3);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    const int top = Random::Range(INT_MAX - 1, INT_MAX);
    EXPECT_TRUE(top == INT_MAX - 1 || top == INT_MAX);
}

TEST_F(RandomTest, Value01StaysInTheClosedUnitInterval) {
    Random::Seed(5);
    double sum = 0;
    constexpr int Draws = 100000;
    for (int i = 0; i < Draws; ++i) {
        const float v = Random::Value01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / Draws, 0.5, 0.01);
}

// Both ends of [0, 1] really come out; these seeds reach them within 2^20 draws of the
// current generator.
TEST_F(RandomTest, Value01ReachesZeroAndOne) {
    auto reaches = [](uint64_t seed, float wanted) {
        Random::Seed(seed);
        for (int i = 0; i < (1 << 20); ++i) {
            if (Random::Value01() == wanted) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(reaches(11, 1.0f));
    EXPECT_TRUE(reaches(32, 0.0f));
}

TEST_F(RandomTest, UniformIsHalfOpen) {
    Random::Seed(9);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = Random::Uniform(10.0, 20.0);
        ASSERT_GE(v, 10.0);
        ASSERT_LT(v, 20.0);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 15.0, 0.1);

    // A span of one step: rounding would give hi for about half the draws.
    const double lo = 1.0;
    const double hi = std::nextafter(1.0, 2.0);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random::Uniform(lo, hi), lo);
    }
    EXPECT_EQ(Random::Uniform(4.0, 4.0), 4.0);
}

}  // namespace
}  // namespace quox
