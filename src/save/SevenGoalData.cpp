/*
 * Runs a seven-day event whose goals are copied from table rows and matched by type and day.
 * CheckTask brings the stored goals in line with the table, AddTaskProgress moves them forward,
 * and NowDay derives the day from StartTime and closes the event by setting IsEnd. From then on
 * CheckTask and AddTaskProgress do nothing until Init clears the flag.
 */
#include "save/SevenGoalData.h"

#include <algorithm>
#include <cmath>

#include "core/MyMath.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tables/SevenGoalTbl.h"
#include "tables/SevenGoalWithDrawItemTbl.h"
#include "tables/TableManager.h"

namespace quox {

void SevenGoalData::Init() {
    // Cleared first because CheckTask and AddTaskProgress return at once while it is set.
    // StartTime likewise has to be today before AddTaskProgress asks NowDay.
    IsEnd = false;
    CurrentProgress = 0;
    WithDraws.clear();
    StartTime = Clock::Now().ToDateString();
    LastDay = 1;
    CheckTask(1);
    if (auto tiers = TableManager::GetTable<SevenGoalWithDrawItemTbl>()) {
        for (const SevenGoalWithDrawItemConfig& row : tiers->list)
            WithDraws.emplace_back(row.id, 0);
    }
    // The top-level goals start at the top level 1: CheckTask has put it into the MaxLevel
    // goals already (advancing them as well would count one level that was never made).
    AddTaskProgress(SevenGoalType::Level, 1);
}

void SevenGoalData::CheckTask(int lv) {
    if (IsEnd)
        return;
    auto table = TableManager::GetTable<SevenGoalTbl>();
    if (!table)
        return;
    for (const SevenGoalConfig& row : table->list) {
        if (SevenGoalItemData* goal = GetByDayType(row.type, row.day)) {
            goal->MaxProgress = row.maxProgress;
            // A new target decides unclaimed goals again: raised from 5 to 8, a complete goal at 5
            // is back in progress; lowered to 3, one at 4 becomes complete. A claimed goal stays
            // claimed and its progress follows the target.
            switch (goal->Status) {
                case 1:
                    if (goal->CurrentProgress < goal->MaxProgress)
                        goal->Status = 0;
                    break;
                case 2:
                    goal->CurrentProgress = goal->MaxProgress;
                    break;
                case 0:
                    if (goal->CurrentProgress >= goal->MaxProgress)
                        goal->Status = 1;
                    break;
                default:
                    break;
            }
            continue;
        }
        SevenGoalItemData goal;
        goal.Day = row.day;
        goal.Type = row.type;
        goal.MaxProgress = row.maxProgress;
        // Only a goal being added takes lv, cut at its target: level 12 against a target of 10
        // stores 10.
        goal.CurrentProgress =
            row.type == SevenGoalType::MaxLevel ? std::min(lv, row.maxProgress) : 0;
        Goals.push_back(goal);
    }
    // Runs backwards so that an erase shifts only goals already checked; the index is signed
    // because it ends at -1.
    for (auto i = static_cast<std::ptrdiff_t>(Goals.size()) - 1; i >= 0; --i) {
        const SevenGoalItemData& goal = Goals[static_cast<size_t>(i)];
        const bool hasRow = std::any_of(table->list.begin(), table->list.end(), [&](const auto& r) {
            return r.day == goal.Day && r.type == goal.Type;
        });
        if (!hasRow)
            Goals.erase(Goals.begin() + i);
    }
}

// The pointer goes into Goals, so it must not be kept across CheckTask, which may add or erase
// entries.
SevenGoalItemData* SevenGoalData::GetByDayType(int type, int day) {
    for (SevenGoalItemData& goal : Goals) {
        if (goal.Type == type && goal.Day == day)
            return &goal;
    }
    return nullptr;
}

void SevenGoalData::AddTaskProgress(int taskType, int progress) {
    if (IsEnd)
        return;
    // NowDay gives -1 when the event ends on this call or the start is unreadable; the day test
    // below then holds back goals of days 1 to 7 unless they are MaxLevel.
    const int today = NowDay();
    for (SevenGoalItemData& goal : Goals) {
        if (goal.Type != taskType)
            continue;
        if (taskType != SevenGoalType::MaxLevel && goal.Day > today)
            continue;
        goal.CurrentProgress = MyMath::SaturatingAdd(goal.CurrentProgress, progress);
        if (goal.CurrentProgress >= goal.MaxProgress && goal.Status == 0)
            goal.Status = 1;
    }
}

int SevenGoalData::GetTaskProgress(int taskType, int day) {
    const SevenGoalItemData* goal = GetByDayType(taskType, day);
    return goal ? goal->CurrentProgress : 0;
}

int SevenGoalData::NowDay() {
    const std::optional<DateTime> start = DateTime::Parse(StartTime);
    if (!start) {
        // A record without a readable start has no running event; keep it for a later fix.
        Log::Error("seven-day goals: unreadable StartTime '" + StartTime + "'");
        return -1;
    }
    // For a start on the 1st, the evening of the 7th is six whole days on and gives day 7; the 8th
    // gives 8, which ends the event.
    const double days = std::trunc(Utils::DateDiffDay(Clock::Now(), start->Date()));
    const int day = static_cast<int>(days) + 1;
    if (day < 8) {
        if (LastDay != day)
            LastDay = day;
        return day;
    }
    IsEnd = true;
    return -1;
}

int64_t SevenGoalData::CountDownTime() const {
    const std::optional<DateTime> start = DateTime::Parse(StartTime);
    if (!start)
        return 0;
    // For a start on the 1st this is the midnight that opens the 8th, the moment NowDay first
    // counts 8.
    return Utils::DateDiffSecond(start->Date().AddDays(7), Clock::Now());
}

WithDrawInfo* SevenGoalData::GetWithDrawInfo(int id) {
    for (WithDrawInfo& info : WithDraws) {
        if (info.Id == id)
            return &info;
    }
    return nullptr;
}

}  // namespace quox
