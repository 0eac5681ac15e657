// Weighted draws.

#include "core/RandomByWeight.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/Random.h"

namespace quox {
namespace {

// Draws from small weighted lists and checks the share of each item, repeatability under one seed,
// and the empty result. Prize gives its weight through IRandomWeight, while its id tells which
// item was drawn. The generator is shared by all pickers, so a test that seeds it also calls
// Unseed at its end.
struct Prize : IRandomWeight {
    Prize(int id, int weight) : id(id), weight(weight) {}
    int Weight() const override { return weight; }
    int id;
    int weight;
};

TEST(RandomByWeight, DrawsByWeightAndNeverZeroWeights) {
    Random::Seed(7);
    const RandomByWeight<Prize> picker({Prize(1, 1), Prize(2, 0), Prize(3, 3)});
    EXPECT_EQ(picker.TotalWeight(), 4);
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) {
        const auto prize = picker.Random();
        ASSERT_TRUE(prize.has_value());
        ++counts[prize->id];
    }
    EXPECT_EQ(counts[2], 0);
    // Prize 1 has weight 1 of 4, so about 1000 of the 4000 draws; the bounds allow 150 either way.
    EXPECT_GT(counts[1], 850);
    EXPECT_LT(counts[1], 1150);
    EXPECT_EQ(counts[1] + counts[3], 4000);
    Random::Unseed();
}

TEST(RandomByWeight, SameSeedSameDraws) {
    const RandomByWeight<Prize> picker({Prize(1, 5), Prize(2, 5), Prize(3, 5)});
    auto draws = [&] {
        // Seeding inside the lambda makes both calls start from the same generator state.
        Random::Seed(99);
        std::vector<int> ids;
        for (int i = 0; i < 20; ++i) {
            ids.push_back(picker.Random()->id);
        }
        return ids;
    };
    EXPECT_EQ(draws(), draws());
    Random::Unseed();
}

TEST(RandomByWeight, NoneWhenNothingCanBeDrawn) {
    EXPECT_FALSE(RandomByWeight<Prize>({}).Random().has_value());
    EXPECT_FALSE(RandomByWeight<Prize>({Prize(1, 0), Prize(2, 0)}).Random().has_value());
    const Prize only(4, 2);
    // With pointer items the draw yields the pointer itself, so the check compares addresses.
    const RandomByWeight<const Prize*> pointers({&only});
    EXPECT_EQ(*pointers.Random(), &only);
}

}  // namespace
}  // namespace quox
