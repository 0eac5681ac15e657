#pragma once
// The reward ladders of the player record: level-up prizes, hero-level prizes and the
// online-time reward.

#include <vector>

#include "save/SaveJsonWriter.h"

namespace quox {

// Levels whose prize was claimed, in claim order; a level is never held twice and the list
// is never cleared.
struct ClaimedLevels {
    std::vector<int> RewardRecords;

    // The prize of level was claimed.
    bool Claimed(int level) const;
    // Records the claim of level; false (nothing changes) when it was claimed before.
    bool Claim(int level);
};

// Player levels whose level-up prize was claimed.
struct LevelUpRewardData : ClaimedLevels {
    // A level-up prize can be claimed at PlayerLevel: some prize level up to it is not
    // claimed. The prize levels are the rows of the level table with a prize, in audit mode
    // the rows of the level-up reward table.
    bool HasRedPoint(int PlayerLevel, bool inAudit) const;
};
QUOX_SAVE_RECORD(LevelUpRewardData, RewardRecords)

// Hero levels whose hero-level prize was claimed.
struct LevelRewardData : ClaimedLevels {};
QUOX_SAVE_RECORD(LevelRewardData, RewardRecords)

// The online-time reward: seconds online since the last claim or day start.
struct OnlineRewardData {
    double OnlineTime = 0;  // a double: a float stops counting frames after days of play
    int RewardedId = 0;  // id of the last claimed row, 0 for none

    // Counts deltaTime seconds online.
    void UpdateTime(float deltaTime) { OnlineTime += deltaTime; }
    // The claim of the row id: the time counts again from 0.
    void Reward(int id) {
        OnlineTime = 0;
        RewardedId = id;
    }
    // No time and no claim (first start of a day).
    void Reset() {
        OnlineTime = 0;
        RewardedId = 0;
    }
};
QUOX_SAVE_RECORD(OnlineRewardData, OnlineTime, RewardedId)

}  // namespace quox
