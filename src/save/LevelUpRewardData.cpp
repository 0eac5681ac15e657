/*
 * Keeps the prize levels a player has claimed and derives the red point from them: HasRedPoint
 * looks for a prize level that is reached but not yet in the list.
 */
#include "save/LevelUpRewardData.h"

#include <algorithm>

#include "tables/LevelUpRewardTbl.h"
#include "tables/LevelUpTbl.h"
#include "tables/TableManager.h"

namespace quox {

bool ClaimedLevels::Claimed(int level) const {
    return std::find(RewardRecords.begin(), RewardRecords.end(), level) != RewardRecords.end();
}

bool ClaimedLevels::Claim(int level) {
    // This check keeps each level in the list once, so false also tells the caller to give no
    // second prize.
    if (Claimed(level)) {
        return false;
    }
    RewardRecords.push_back(level);
    return true;
}

bool LevelUpRewardData::HasRedPoint(int PlayerLevel, bool inAudit) const {
    const auto open = [&](int level) { return level <= PlayerLevel && !Claimed(level); };
    if (inAudit) {
        const auto table = TableManager::GetTable<LevelUpRewardTbl>();
        return table && std::any_of(table->list.begin(), table->list.end(),
                                    [&](const LevelUpRewardConfig& row) { return open(row.Level); });
    }
    const auto table = TableManager::GetTable<LevelUpTbl>();
    return table && std::any_of(table->list.begin(), table->list.end(), [&](const LevelUpConfig& row) {
               // Rows without a prize are skipped; they would otherwise keep the point lit. A
               // table that is not loaded gives false.
               return row.LevelUpRewardType > 0 && open(row.Level);
           });
}

}  // namespace quox
