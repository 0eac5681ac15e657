/*
 * Turns saved state and table rows into plain records the screen can draw without further lookups.
 * Each record is a snapshot: later changes to the save show up only when a new one is made.
 */
#include "features/sevengoal/SevenGoalItemContent.h"

#include <algorithm>

#include "save/SevenGoalData.h"
#include "tables/SevenGoalTbl.h"
#include "tables/SevenGoalWithDrawItemTbl.h"

namespace quox {

SevenGoalItemContent SevenGoalItemContent::Make(const SevenGoalItemData& g,
                                                const SevenGoalConfig& r) {
    SevenGoalItemContent c;
    c.type = r.type;
    c.day = r.day;
    c.goal = r.score;
    c.money = static_cast<float>(r.money);
    c.maxProgress = r.maxProgress;
    // Extra progress is cut for display: 7 of 5 becomes 5.
    c.currentProgress = std::min(g.CurrentProgress, r.maxProgress);
    const std::string target = std::to_string(r.maxProgress);
    for (char ch : r.desc) {
        // Each x in the text is replaced, so a description can't contain a literal x. With target
        // 5 and progress 3, "Watch x ads" becomes "Watch 5 ads(3/5)".
        if (ch == 'x')
            c.desc += target;
        else
            c.desc += ch;
    }
    c.desc += "(" + std::to_string(c.currentProgress) + "/" + target + ")";
    c.icon = r.icon;
    c.rewardtype = r.rewardtype;
    c.rewardname = r.rewardName;
    c.status = g.Status;
    c.sort = SortOf(g.Status);
    return c;
}

int SevenGoalItemContent::SortOf(int status) {
    switch (status) {
        case 1:
            return 1;
        case 2:
            return 3;
        // Status 0 lands here, as would an unknown status.
        default:
            return 2;
    }
}

SevenDraw SevenDraw::Make(int progress, int status, const SevenGoalWithDrawItemConfig& row) {
    SevenDraw draw;
    draw.id = row.id;
    draw.Rmb = row.amount;
    draw.actualRmb = row.actualAmount;
    // Not capped, unlike a goal's progress: 120 of 100 stays 120.
    draw.currentProgress = progress;
    draw.maxProgress = row.maxProgress;
    draw.status = status;
    return draw;
}

}  // namespace quox
