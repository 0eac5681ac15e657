#pragma once
// A multi-key comparison: the first comparer that tells two items apart decides.

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quox {

template <class T>
class Sort {
public:
    using Comparer = std::function<int(const T& x, const T& y)>;

    // A Sort over the comparers, applied in the order given (each returns <0, 0 or >0).
    template <class... Comparers>
    static Sort By(Comparers&&... comparers) {
        Sort sort;
        (sort.Comparers.emplace_back(std::forward<Comparers>(comparers)), ...);
        return sort;
    }

    // The first non-zero comparer result, or 0 when all comparers find x and y equal.
    int Compare(const T& x, const T& y) const {
        for (const Comparer& comparer : Comparers) {
            const int result = comparer(x, y);
            if (result != 0) {
                return result;
            }
        }
        return 0;
    }

    // x goes before y: the "less" form for std::sort.
    bool operator()(const T& x, const T& y) const { return Compare(x, y) < 0; }

    std::vector<Comparer> Comparers;
};

}  // namespace quox
