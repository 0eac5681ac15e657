#pragma once
// The player-level table: one row per level, 1 to the row count.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One player level.
struct LevelUpConfig {
    int Level = 0;
    int LevelUpExp = 0;
    int LevelUpRewardType = 0;
    int LevelUpRewardCount = 0;
    int LevelUpAddExp = 0;
};
QUOX_RECORD(LevelUpConfig, Level, LevelUpExp, LevelUpRewardType, LevelUpRewardCount, LevelUpAddExp)

// The LevelUp table (asset "LevelUp").
class LevelUpTbl : public TableClass<LevelUpConfig> {
public:
    // The asset whose text holds this table.
    // The prize rows its screen lays out (one per player level 2–60): the table holds as many prizes.
    static constexpr int PrizeRows = 59;
    static constexpr std::string_view AssetName = "LevelUp";
};

}  // namespace quox
