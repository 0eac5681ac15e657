// The multi-key comparer.

#include "core/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quox {
namespace {

// Sorts rows by several keys and checks both the resulting order and the raw number that Compare
// returns. Each key is a signed difference, so swapping its operands turns ascending into
// descending.
struct Row {
    int level;
    int id;
    std::string name;
};

TEST(Sort, FirstDifferingComparerDecides) {
    const auto sort = Sort<Row>::By([](const Row& x, const Row& y) { return y.level - x.level; },
                                    [](const Row& x, const Row& y) { return x.id - y.id; });
    std::vector<Row> rows = {{1, 4, "d"}, {3, 2, "b"}, {1, 1, "a"}, {3, 9, "c"}, {2, 5, "e"}};
    std::sort(rows.begin(), rows.end(), sort);
    std::string order;
    for (const Row& r : rows) {
        order += r.name;
    }
    EXPECT_EQ(order, "bcead") << "level down, then id up";
    EXPECT_EQ(sort.Compare({3, 1, ""}, {1, 0, ""}), -2) << "the first non-zero result is returned";
    // The levels tie, so the id key decides: 7 - 4 = 3.
    EXPECT_EQ(sort.Compare({2, 7, ""}, {2, 4, ""}), 3);
    // No key reads the name, so these rows count as equal.
    EXPECT_EQ(sort.Compare({2, 7, "x"}, {2, 7, "y"}), 0);
    EXPECT_EQ(Sort<Row>::By().Compare({1, 1, ""}, {2, 2, ""}), 0);
}

}  // namespace
}  // namespace quox
