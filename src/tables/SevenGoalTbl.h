#pragma once
// The seven-day goal table: goals by day and type.

#include "platform/JsonRecord.h"
#include "tables/TableClass.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// One seven-day goal.
struct SevenGoalConfig {
    int day = 0;
    int type = 0;
    std::string desc;
    std::string icon;
    int maxProgress = 0;
    int score = 0;
    int rewardtype = 0;
    std::string rewardName;
    int money = 0;
};
QUOX_RECORD(SevenGoalConfig, day, type, desc, icon, maxProgress, score, rewardtype, rewardName,
            money)

// The SevenGoal table (asset "SevenGoal").
class SevenGoalTbl : public TableClass<SevenGoalConfig> {
public:
    // The asset whose text holds this table.
    static constexpr std::string_view AssetName = "SevenGoal";
    // The number of event days.
    static constexpr int Days = 7;

    // The first row of that day and type, or none.
    const SevenGoalConfig* GetSevenGoalItemByDayType(int day, int type) const;
    // The rows of that day, in table order.
    std::vector<const SevenGoalConfig*> GetSevenGoalItemByDay(int day) const;
    // The score of every goal of the days up to day: the most event progress a player can
    // have claimed by then (goals of later days cannot be claimed yet).
    int64_t ScoreUpToDay(int day) const;
};

}  // namespace quox
