/*
 * Answers its lookups by walking the rows in table order, with no index to keep in step. The
 * returned pointers point into list and hold only while its rows stay in place.
 */
#include "tables/SevenGoalTbl.h"

namespace quox {

const SevenGoalConfig* SevenGoalTbl::GetSevenGoalItemByDayType(int day, int type) const {
    for (const SevenGoalConfig& row : list) {
        if (row.day == day && row.type == type)
            return &row;
    }
    return nullptr;
}

std::vector<const SevenGoalConfig*> SevenGoalTbl::GetSevenGoalItemByDay(int day) const {
    std::vector<const SevenGoalConfig*> rows;
    for (const SevenGoalConfig& row : list) {
        if (row.day == day)
            rows.push_back(&row);
    }
    return rows;
}

int64_t SevenGoalTbl::ScoreUpToDay(int day) const {
    int64_t score = 0;
    for (const SevenGoalConfig& row : list) {
        // With scores 10, 20 and 30 on days 1, 2 and 3, day 2 gives 30.
        if (row.day <= day && row.score > 0)
            score += row.score;
    }
    return score;
}

}  // namespace quox
