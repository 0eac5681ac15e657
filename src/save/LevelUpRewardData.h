#pragma once
// The reward ladders of the player record: level-up prizes, hero-level prizes and the
// online-time reward.

#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

// Player levels whose level-up prize was claimed, in claim order.
struct LevelUpRewardData {
    std::vector<int> RewardRecords;
};
QUOX_SAVE_RECORD(LevelUpRewardData, RewardRecords)

// Hero levels whose hero-level prize was claimed, in claim order.
struct LevelRewardData {
    std::vector<int> RewardRecords;
};
QUOX_SAVE_RECORD(LevelRewardData, RewardRecords)

// The online-time reward: seconds online since the last claim or day start.
struct OnlineRewardData {
    double OnlineTime = 0;  // a double: a float stops counting frames after days of play
    int RewardedId = 0;  // id of the last claimed row, 0 for none

    // No time and no claim (first start of a day).
    void Reset() {
        OnlineTime = 0;
        RewardedId = 0;
    }
};
QUOX_SAVE_RECORD(OnlineRewardData, OnlineTime, RewardedId)

}  // namespace quox
