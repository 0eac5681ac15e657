#pragma once
// The phone-lottery turntable table: slots by round.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One turntable slot of a round.
struct WinPhoneTurntableRewardsConfig {
    int round = 0;
    int rewardIndex = 0;
    int rewardType = 0;
    std::string rewardName;
    int count = 0;
    int weight = 0;
    int maxDrawCount = 0;
};
QUOX_RECORD(WinPhoneTurntableRewardsConfig, round, rewardIndex, rewardType, rewardName, count,
            weight, maxDrawCount)

// The WinPhoneTurntableRewards table (asset "WinPhoneTurntableRewards").
class WinPhoneTurntableRewardsTbl : public TableClass<WinPhoneTurntableRewardsConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "WinPhoneTurntableRewards";
};

}  // namespace quox
