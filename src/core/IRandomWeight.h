#pragma once
// An item of a weighted draw.

namespace quox {

class IRandomWeight {
public:
    virtual ~IRandomWeight() = default;
    // The item's share of the draw (0 = never drawn).
    virtual int Weight() const = 0;
};

}  // namespace quox
