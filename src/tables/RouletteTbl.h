#pragma once
// The roulette table: one row per slot, drawn by weight.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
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
};
QUOX_RECORD(RouletteConfig, index, rewardType, count, rewardName, icon, weight, ad)

// The Roulette table (asset "Roulette").
class RouletteTbl : public TableClass<RouletteConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Roulette";
};

}  // namespace quox
