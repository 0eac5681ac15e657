#pragma once
// The display records of the seven-day goals screen: one goal as its row shows it, and the
// event's withdrawal tier.

#include <string>

namespace quox {

struct SevenGoalConfig;
struct SevenGoalItemData;
struct SevenGoalWithDrawItemConfig;

// One goal with its table row: the progress shown capped at the target, the description
// with the target filled in, and the sort key (claimable first, then in progress, then
// claimed).
struct SevenGoalItemContent {
    int day = 0;
    int type = 0;
    int status = 0;
    int goal = 0;  // the score a claim adds to the event progress
    float money = 0;
    std::string desc;
    std::string icon;
    int currentProgress = 0;
    int maxProgress = 0;
    int sort = 0;
    int rewardtype = 0;
    std::string rewardname;

    // The record of goal g with its row r.
    static SevenGoalItemContent Make(const SevenGoalItemData& g, const SevenGoalConfig& r);
    // The sort key of a goal status: 1 for claimable, 2 in progress, 3 claimed.
    static int SortOf(int status);
};

// The event's withdrawal tier as the screen was filled.
struct SevenDraw {
    int id = 0;
    float Rmb = 0;
    float actualRmb = 0;
    int currentProgress = 0;  // the event progress when the screen was filled
    int maxProgress = 0;
    int status = 0;

    // The tier row with the event progress and the tier's status.
    static SevenDraw Make(int progress, int status, const SevenGoalWithDrawItemConfig& row);
};

}  // namespace quox
