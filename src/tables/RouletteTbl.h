#pragma once
// The roulette table: one row per slot, drawn by weight.

#include "core/RandomByWeight.h"
#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quox {

// One roulette slot.
struct RouletteConfig {
    int index = 0;
    int rewardType = 0;
    int count = 0;
    std::string rewardName;
    std::string icon;
    int weight = 0;
    int ad = 0;

    // The relative chance of this slot.
    int Weight() const { return weight; }
    // True when this slot's prize is taken by video.
    bool Ad() const { return ad == 1; }
};
QUOX_RECORD(RouletteConfig, index, rewardType, count, rewardName, icon, weight, ad)

// The Roulette table (asset "Roulette").
class RouletteTbl : public TableClass<RouletteConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Roulette";

    // One row drawn by weight; none for an empty table or one whose weights are all 0.
    std::optional<RouletteConfig> Random() const {
        if (!_picker) {
            _picker.emplace(list);
        }
        return _picker->Random();
    }

private:
    // Built on the first draw (frame thread), from the rows as loaded; never part of the
    // table text.
    mutable std::optional<RandomByWeight<RouletteConfig>> _picker;
};

}  // namespace quox
