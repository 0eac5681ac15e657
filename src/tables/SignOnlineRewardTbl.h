#pragma once
// The sign-in online-time reward table.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One online-time prize of the sign-in.
struct SignOnlineRewardConfig {
    int min = 0;
    int rewardType = 0;
    int rewardCount = 0;
    std::string rewardIcon;
};
QUOX_RECORD(SignOnlineRewardConfig, min, rewardType, rewardCount, rewardIcon)

// The SignOnlineReward table (asset "SignOnlineReward").
class SignOnlineRewardTbl : public TableClass<SignOnlineRewardConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "SignOnlineReward";
    // Reward kinds of an online-time prize.
    static constexpr int RewardType_Money = 1;
    static constexpr int RewardType_Energy = 2;
};

}  // namespace quox
