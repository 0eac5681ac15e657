#pragma once
// A weighted draw over a fixed list: each item is drawn with the chance weight / total.
// Every draw seeds a fresh generator from the cryptographic source.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "core/IRandomWeight.h"
#include "platform/Random.h"

namespace quox {

namespace detail {

template <class T>
int WeightOf(const T& item) {
    if constexpr (requires { item.Weight(); }) {
        return item.Weight();
    } else {
        return item->Weight();  // pointers and smart pointers to weighted items
    }
}

}  // namespace detail

// T has Weight() (an IRandomWeight), or points to something that has.
template <class T>
class RandomByWeight {
public:
    // Copies the items in order and sums their weights.
    explicit RandomByWeight(std::vector<T> items) : _items(std::move(items)) {
        for (const T& item : _items) {
            _totalWeight += detail::WeightOf(item);
        }
    }

    // One item drawn by weight; none when the list is empty or all weights are 0.
    std::optional<T> Random() const {
        if (_items.empty() || _totalWeight <= 0) {
            return std::nullopt;
        }
        std::mt19937 generator(static_cast<uint32_t>(quox::Random::CryptoSeed()));
        std::uniform_int_distribution<int> draw(0, _totalWeight - 1);
        int r = draw(generator);
        for (const T& item : _items) {
            const int weight = detail::WeightOf(item);
            if (r < weight) {
                return item;
            }
            r -= weight;
        }
        return std::nullopt;
    }

    // Sum of the weights at construction.
    int TotalWeight() const { return _totalWeight; }
    // The items, in the order given.
    const std::vector<T>& Items() const { return _items; }

private:
    int _totalWeight = 0;
    std::vector<T> _items;
};

}  // namespace quox
