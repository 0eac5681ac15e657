#pragma once
// The sign-in table: one row per calendar day.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quox {

// One sign-in day.
struct SignConfig {
    int day = 0;
    int rewardType = 0;
    int rewardCount = 0;
    std::string rewardIcon;
};
QUOX_RECORD(SignConfig, day, rewardType, rewardCount, rewardIcon)

// The Sign table (asset "Sign").
class SignTbl : public TableClass<SignConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "Sign";
    // Reward kinds of a sign-in day.
    static constexpr int RewardType_Money = 1;
    static constexpr int RewardType_Energy = 2;
    static constexpr int RewardType_Box = 3;
    static constexpr int RewardType_AuditMoney = 4;
};

}  // namespace quox
