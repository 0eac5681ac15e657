#pragma once
// The level-up reward table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One level-up reward.
struct LevelUpRewardConfig {
    int Level = 0;
    std::string Name;
    std::string Icon;
    float LevelUpRewardCount = 0.0f;
};
QUOX_RECORD(LevelUpRewardConfig, Level, Name, Icon, LevelUpRewardCount)

// The LevelUpReward table (asset "LevelUpReward").
class LevelUpRewardTbl : public TableClass<LevelUpRewardConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "LevelUpReward";
};

}  // namespace quox
