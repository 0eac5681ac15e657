#pragma once
// The online-time reward table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quox {

// One online-time reward.
struct OnlineRewardConfig {
    int id = 0;
    int seconds = 0;
    int rewardType = 0;
    int rewardCount = 0;
};
QUOX_RECORD(OnlineRewardConfig, id, seconds, rewardType, rewardCount)

// The OnlineReward table (asset "OnlineReward").
class OnlineRewardTbl : public TableClass<OnlineRewardConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "OnlineReward";
    // The money reward kind.
    static constexpr int RewardType_Money = 1;
    // The energy reward kind.
    static constexpr int RewardType_Energy = 2;

    // The row offered after the claim of rewardedId: always the first row (the same prize
    // comes back after each claim); none for an empty table.
    std::optional<OnlineRewardConfig> NextReward(int /*rewardedId*/) const {
        if (list.empty()) {
            return std::nullopt;
        }
        return list.front();
    }
};

}  // namespace quox
