#pragma once
// The piggy-bank table: row level - 1 for each level.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One piggy-bank level.
struct PigLevelConfig {
    int level = 0;
    int needAdCoin = 0;
    int costAdCoin = 0;
    std::string pigIcon;
    int money = 0;
};
QUOX_RECORD(PigLevelConfig, level, needAdCoin, costAdCoin, pigIcon, money)

// The PigLevel table (asset "PigLevel").
class PigLevelTbl : public TableClass<PigLevelConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "PigLevel";
};

}  // namespace quox
