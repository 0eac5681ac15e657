#pragma once
// The level-reward table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One level reward.
struct LevelRewardConfig {
    int Level = 0;
    std::string Name;
    std::string Icon;
    int RewardType = 0;
    int LevelUpRewardCount = 0;
};
QUOX_RECORD(LevelRewardConfig, Level, Name, Icon, RewardType, LevelUpRewardCount)

// The LevelReward table (asset "LevelReward").
class LevelRewardTbl : public TableClass<LevelRewardConfig> {
public:
    // The asset whose text holds this table.
    // The prize rows its screen lays out (one per fourth hero level): the table holds as many prizes.
    static constexpr int PrizeRows = 18;
    static constexpr std::string_view AssetName = "LevelReward";
};

}  // namespace quox
